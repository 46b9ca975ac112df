// The HTML preview. The frame may run the page's scripts, but only in an opaque origin of its
// own ("allow-scripts" without "allow-same-origin"): it cannot read the program's storage or
// cookies, reach the page or its bridge, submit forms, open windows or navigate the window.
import { useMemo } from "react";
import { previewDocument } from "./previewDocument";

export const PREVIEW_SANDBOX = "allow-scripts";

export function PreviewFrame({ body, theme }: { body: string; theme: string }) {
  const document = useMemo(() => previewDocument(body, theme), [body, theme]);
  return (
    <div className="pm-response-preview flex h-full min-h-0 flex-col">
      <div className="flex h-8 shrink-0 items-center gap-2 border-b border-pm-border px-3">
        <span className="h-2.5 w-2.5 rounded-full bg-[#ff5f57]" aria-hidden="true" />
        <span className="h-2.5 w-2.5 rounded-full bg-[#febc2e]" aria-hidden="true" />
        <span className="h-2.5 w-2.5 rounded-full bg-[#28c840]" aria-hidden="true" />
        <span className="ml-2 text-xs text-pm-muted">Live Preview</span>
      </div>
      <iframe
        title="Response Preview"
        className="min-h-0 w-full flex-1 border-0"
        sandbox={PREVIEW_SANDBOX}
        referrerPolicy="no-referrer"
        srcDoc={document}
      />
    </div>
  );
}
