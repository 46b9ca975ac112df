// The response panel alone for the browser tests and the benchmark: window.__responsePage.show
// gives it props (a response, a state, an example's callbacks); edits are noted in __edits.
import "../../foundation/styles/app.css";
import { useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import { KitProvider, ThemeProvider } from "../../foundation";
import { newRequestDraft } from "../../request";
import { ResponsePanel, type ResponsePanelProps } from "../../response";

declare global {
  interface Window {
    __responsePage: { show: (props: Partial<ResponsePanelProps> & { editable?: boolean }) => void };
    __edits: unknown[];
  }
}

window.__edits = [];
const base = (): ResponsePanelProps => ({
  request: newRequestDraft("Ping"),
  response: null,
  errorMessage: null,
  failedRequest: null,
  isSending: false,
  theme: "dark",
});

function Page() {
  const [props, setProps] = useState<ResponsePanelProps>(base);
  useEffect(() => {
    window.__responsePage = {
      show: ({ editable, ...over }) =>
        setProps({
          ...base(),
          ...over,
          ...(editable ? { isExample: true, onExampleResponseChange: (change) => window.__edits.push(change) } : {}),
        }),
    };
  }, []);
  return (
    <div style={{ display: "flex", flexDirection: "column", height: "100vh" }}>
      <input aria-label="Typing" style={{ height: 32 }} />
      <div style={{ flex: 1, minHeight: 0 }}>
        <ResponsePanel {...props} />
      </div>
    </div>
  );
}

createRoot(document.getElementById("root")!).render(
  <ThemeProvider>
    <KitProvider navigate={() => undefined} useHref={(href) => String(href)}>
      <Page />
    </KitProvider>
  </ThemeProvider>,
);
