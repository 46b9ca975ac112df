// A page for the browser tests of the editor/response split and the resizable panel: the split
// with the size and placement the workspace keeps, the placement toggle, and two sidebars,
// one in a left-to-right and one in a right-to-left container.
import "../../foundation/styles/app.css";
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { ResizablePanel, ResponsePlacementToggle, SplitView } from "../../workspace";
import { responsePanelConfigFor, usePersistedSize } from "../../tabs";
import { useFollowedPlacement } from "../../tabs";

function Split() {
  const [placement] = useFollowedPlacement();
  const config = responsePanelConfigFor(placement);
  const [size, setSize] = usePersistedSize(config.storageKey, config.defaultSize, config.minSize, config.maxSize);
  return (
    <div
      id="split"
      data-placement={placement}
      data-size={size}
      style={{ display: "flex", flex: 1, minWidth: 0, minHeight: 0 }}
    >
      <SplitView
        direction={config.direction}
        size={size}
        minSize={config.minSize}
        maxSize={config.maxSize}
        onSizeChange={setSize}
        editor={
          <div id="editor-content" style={{ flex: 1 }}>
            editor
          </div>
        }
        response={
          <div id="response-content" style={{ flex: 1 }}>
            response
          </div>
        }
      />
    </div>
  );
}

function Sidebar({ id, dir }: { id: string; dir: "ltr" | "rtl" }) {
  return (
    <div dir={dir} style={{ display: "flex", height: 80, border: "1px solid #ccc" }}>
      <ResizablePanel
        direction="horizontal"
        defaultSize={300}
        minSize={200}
        maxSize={520}
        storageKey={`quvo-test-${id}-width`}
      >
        <div id={id} style={{ height: "100%" }}>
          {id}
        </div>
      </ResizablePanel>
      <div style={{ flex: 1 }}>rest</div>
    </div>
  );
}

function Page() {
  return (
    <div style={{ display: "flex", flexDirection: "column", width: "100vw", height: "100vh" }}>
      <div style={{ display: "flex", alignItems: "center", height: 40 }}>
        <ResponsePlacementToggle />
      </div>
      <Sidebar id="sidebar-ltr" dir="ltr" />
      <Sidebar id="sidebar-rtl" dir="rtl" />
      <Split />
    </div>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <Page />
  </StrictMode>,
);
