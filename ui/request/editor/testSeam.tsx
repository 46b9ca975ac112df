// For the real-window tests until the workspace body mounts the editor: the window event
// "quvo-test-request-editor" calls its `detail` (a function) with a way to show the real editor
// over the page and the send's own assembly of a draft, so a test chooses files through the real
// Browse and sends what the send would send.
import { useState } from "react";
import { createRoot } from "react-dom/client";
import { ThemeProvider } from "../../foundation";
import type { RequestDraft } from "../model/draft";
import { buildFinalUrl } from "../send/finalUrl";
import { buildRequestHeaders } from "../send/headers";
import { buildOutgoingBody } from "../send/outgoingBody";
import { substituteVariables, type Environment } from "../send/variables";
import { attachRememberedPaths, missingFileError } from "./filePaths";
import { RequestBar } from "./RequestBar";
import { RequestEditor } from "./RequestEditor";

export const TEST_REQUEST_EDITOR_EVENT = "quvo-test-request-editor";

interface Mounted {
  draft: () => RequestDraft;
  unmount: () => void;
}

function mountEditor(initial: RequestDraft, requestId?: number): Mounted {
  const host = document.createElement("div");
  host.dataset.testRequestEditor = "";
  host.style.cssText = "position:fixed;inset:0;z-index:10000;background:var(--pm-bg);overflow:auto";
  document.body.appendChild(host);
  const root = createRoot(host);
  let current = initial;
  function Editor() {
    const [draft, setDraft] = useState(initial);
    const change = (patch: Partial<RequestDraft>) =>
      setDraft((before) => {
        current = { ...before, ...patch };
        return current;
      });
    return (
      <div className="pm-app bg-pm-bg text-pm-text">
        <RequestBar draft={draft} onChange={change} dirty />
        <RequestEditor draft={draft} requestId={requestId} onChange={change} subTab="body" />
      </div>
    );
  }
  root.render(
    <ThemeProvider>
      <Editor />
    </ThemeProvider>,
  );
  return {
    draft: () => current,
    unmount: () => {
      root.unmount();
      host.remove();
    },
  };
}

/** What the send would hand to the transport, or the message it would stop with. */
function assemble(draft: RequestDraft, requestId: number | undefined, variables: Pick<Environment, "name" | "value">[] = []) {
  const substitute = (text: string) => substituteVariables(text, variables);
  const ready = { ...draft, bodyFields: attachRememberedPaths(requestId, draft.bodyFields) };
  const missing = ready.bodyType === "multipart" ? missingFileError(ready.bodyFields) : undefined;
  if (missing) return { error: missing };
  const outgoing = buildOutgoingBody(ready, substitute);
  return {
    method: ready.method,
    url: buildFinalUrl(ready.url, ready.params, substitute),
    headers: buildRequestHeaders(ready, substitute, outgoing),
    body: outgoing.body ?? "",
    multipartParts: outgoing.multipartParts,
  };
}

const seam = { mountEditor, assemble };
export type TestRequestEditor = typeof seam;

if (typeof window !== "undefined") {
  window.addEventListener(TEST_REQUEST_EDITOR_EVENT, (event) => {
    const reply = (event as CustomEvent<unknown>).detail;
    if (typeof reply === "function") reply(seam);
  });
}
