// For the real-window tests and the benchmark until the workspace window places the panel:
// the window event "quvo-test-response-panel" shows the real panel over the page with the
// props in its `detail` (any left out take defaults), or hides it for a `detail` of null.
import { useEffect, useState } from "react";
import { createPortal } from "react-dom";
import { newRequestDraft } from "../request";
import { ResponsePanel } from "./panel/ResponsePanel";
import type { ResponsePanelProps } from "./panel/panelState";

export const TEST_RESPONSE_PANEL_EVENT = "quvo-test-response-panel";

const defaults = (): ResponsePanelProps => ({ request: newRequestDraft(), response: null, errorMessage: null, failedRequest: null, isSending: false, theme: "dark" });

export function ResponsePanelTestMount() {
  const [props, setProps] = useState<ResponsePanelProps | null>(null);
  useEffect(() => {
    const show = (event: Event) => {
      const detail = (event as CustomEvent<Partial<ResponsePanelProps> | null>).detail;
      setProps(detail ? { ...defaults(), ...detail } : null);
    };
    window.addEventListener(TEST_RESPONSE_PANEL_EVENT, show);
    return () => window.removeEventListener(TEST_RESPONSE_PANEL_EVENT, show);
  }, []);
  if (!props) return null;
  return createPortal(
    <div data-test-mount="response-panel" style={{ position: "fixed", inset: 0, zIndex: 2147483000, display: "flex", flexDirection: "column" }} className="bg-pm-bg">
      <ResponsePanel {...props} />
    </div>,
    document.body,
  );
}
