// The request bar and editor over one draft, as a tab holds them, for the browser tests. The
// shell is faked: the open dialog answers from window.__dialogAnswers (window.__shell = false
// leaves the page a plain browser). Sends, saves and the draft are noted on window, and
// window.__change edits the draft as a pane would.
import "../../foundation/styles/app.css";
import { StrictMode, useState } from "react";
import { createRoot } from "react-dom/client";
import { ThemeProvider } from "../../foundation";
import { installFakeBridge } from "../../test-support/foundation";
import { RequestBar, RequestEditor, newRequestDraft, type RequestDraft } from "../../request";

const params = new URLSearchParams(location.search);
window.__dialogAnswers = [];
window.__dialogCalls = [];
window.__sends = 0;
window.__saves = 0;
if (params.get("shell") !== "0") {
  installFakeBridge({
    "plugin:dialog|open": (args) => {
      window.__dialogCalls.push(args);
      return window.__dialogAnswers.length ? window.__dialogAnswers.shift() : null;
    },
  });
}

const initial: RequestDraft = {
  ...newRequestDraft("Upload"),
  method: "POST",
  url: "https://api.example/upload?a=1",
  params: [{ id: "p1", key: "a", value: "1", enabled: true, comment: "" }],
  bodyType: "multipart",
  bodyFields: [
    { id: "f1", key: "note", value: "hello", enabled: true, fieldType: "text", comment: "" },
    { id: "f2", key: "doc", value: "", enabled: true, fieldType: "file", comment: "" },
  ],
};

function Page() {
  const [draft, setDraft] = useState(initial);
  const change = (patch: Partial<RequestDraft>) =>
    setDraft((before) => {
      const next = { ...before, ...patch };
      window.__draft = next;
      return next;
    });
  window.__draft = draft;
  window.__change = change;
  return (
    <div className="pm-app flex h-screen flex-col bg-pm-bg text-pm-text">
      <RequestBar
        draft={draft}
        dirty
        onChange={change}
        onSend={() => window.__sends++}
        onSave={() => window.__saves++}
        urlHistoryKey="page:url"
      />
      <RequestEditor
        draft={draft}
        requestId={41}
        historyKeyPrefix="page"
        onChange={change}
        onSend={() => window.__sends++}
      />
    </div>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <ThemeProvider>
      <Page />
    </ThemeProvider>
  </StrictMode>,
);
