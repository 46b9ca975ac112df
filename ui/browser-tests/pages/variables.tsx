// A page of variable inputs for the browser tests: one per situation, over fixed variables,
// with service calls that only note what they were asked.
import "../../foundation/styles/app.css";
import { StrictMode, useState } from "react";
import { createRoot } from "react-dom/client";
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { EnvironmentsPanel } from "../../environments";
import { EnvironmentProvider, VariableActionsContext, VariableInput } from "../../request";

const all = [
  { id: 1, name: "baseUrl", value: "https://api.example" },
  { id: 2, name: "BAR", value: "" },
  { id: 3, name: "secret", value: "s3cr3t" },
];
const enabled = all.filter((v) => v.name !== "secret");
window.__calls = [];
const actions = {
  workspaceActive: true,
  busy: false,
  createVariable: async (name, value) => void window.__calls.push(["create", name, value]),
  updateVariable: async (id, name, value) => void window.__calls.push(["update", id, name, value]),
};

function Field({ id, initial = "", style, ...props }) {
  const [value, setValue] = useState(initial);
  return (
    <div style={{ margin: 16, ...style }}>
      <VariableInput
        id={id}
        aria-label={id}
        value={value}
        onChange={setValue}
        historyKey={`page:${id}`}
        className="rounded-md border border-pm-border bg-pm-input"
        inputClassName="h-9 px-3 font-mono text-[13px] outline-none"
        placeholder="Enter URL"
        {...props}
      />
    </div>
  );
}

createRoot(document.getElementById("root")).render(
  <StrictMode>
    <VariableActionsContext.Provider value={actions}>
      <EnvironmentProvider environments={enabled} allEnvironments={all} projectId={1}>
        <div className="pm-app min-h-screen bg-pm-bg text-pm-text" style={{ padding: 8 }}>
          <Field id="url" initial="https://{{baseUrl}}/v1?k={{ secret }}&x={{nope}}&e={{BAR}}" style={{ width: 760 }} />
          <Field
            id="narrow"
            initial="{{baseUrl}}/a/very/long/path/that/scrolls/sideways/{{BAR}}/end/{{nope}}"
            style={{ width: 180 }}
          />
          <Field id="empty" style={{ width: 420 }} />
          <Field id="click" initial="a {{baseUrl}} b" openVariableOnHover={false} style={{ width: 420 }} />
          <Field id="bottom" style={{ position: "fixed", bottom: 0, left: 0, width: 420 }} />
          <div style={{ position: "absolute", top: 8, left: 800, width: 460, height: 420 }} data-testid="panel">
            <QueryClientProvider client={new QueryClient()}>
              <EnvironmentsPanel
                workspaceId={1}
                projectId={1}
                projectName="Demo"
                environmentsRevision={1}
                environmentsPayload={JSON.stringify(all)}
                isEnvironmentActive={(id) => Number(id) !== 3}
                onToggleEnvironmentActive={() => {}}
              />
            </QueryClientProvider>
          </div>
        </div>
      </EnvironmentProvider>
    </VariableActionsContext.Provider>
  </StrictMode>,
);
