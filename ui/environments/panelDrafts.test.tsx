import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { EnvironmentsPanel } from "./EnvironmentsPanel";
import { hasUnsavedVariables, isDraftDirty, PanelDrafts, type PanelDraft } from "./panelDrafts";
import type { EnvDiscard } from "./useEnvironmentState";

const row = (id: number, name: string, value: string, origName = name, origValue = value) => ({
  id,
  name,
  value,
  origName,
  origValue,
});
const draft = (patch: Partial<PanelDraft>): PanelDraft => ({
  rows: [],
  adding: false,
  newName: "",
  newValue: "",
  ...patch,
});

describe("a draft is unsaved", () => {
  test.each([
    ["never loaded", undefined, false],
    ["rows as loaded", draft({ rows: [row(1, "a", "1")] }), false],
    ["a changed value", draft({ rows: [row(1, "a", "2", "a", "1")] }), true],
    ["a renamed row", draft({ rows: [row(1, "b", "1", "a", "1")] }), true],
    ["a row not yet on the service", draft({ rows: [row(-5, "c", "", "", "")] }), true],
    ["an open new row without a name", draft({ adding: true, newName: "  ", newValue: "x" }), false],
    ["a new row with a name", draft({ adding: true, newName: "token" }), true],
  ])("%s", (_case, given, unsaved) => {
    expect(isDraftDirty(given)).toBe(unsaved);
  });
});

const A = '[{"id":3,"name":"a","value":"1"}]';
const OTHER = '[{"id":12,"name":"other","value":""}]';

// The panel as the workspace body mounts it; it is unmounted whenever another tab is shown.
describe("the panel's unsaved rows", { timeout: 20_000 }, () => {
  let discard: EnvDiscard | null = null;
  const client = new QueryClient();
  const panel = (payload: string, projectId = 8) => (
    <QueryClientProvider client={client}>
      <EnvironmentsPanel
        workspaceId={4}
        projectId={projectId}
        projectName="P"
        environmentsRevision={1}
        environmentsPayload={payload}
        isEnvironmentActive={() => true}
        onToggleEnvironmentActive={() => {}}
        registerDiscard={(d) => {
          discard = d;
        }}
      />
    </QueryClientProvider>
  );
  const valueOf = (name: string) =>
    within(document.querySelector(`[data-variable-row="${name}"]`) as HTMLElement).getByLabelText(`Value of ${name}`);

  beforeEach(() => PanelDrafts.setState({ drafts: {} }));

  test("outlive the panel, hold the close, and go with a discard", async () => {
    const user = userEvent.setup();
    const first = render(panel(A));
    await user.type(valueOf("a"), "-mine");
    await user.click(screen.getByRole("button", { name: "Add variable" }));
    await user.type(screen.getByLabelText("New variable name"), "token");
    first.unmount();
    expect(hasUnsavedVariables()).toBe(true);

    render(panel(A));
    expect(valueOf("a")).toHaveValue("1-mine");
    expect(document.querySelector('[data-variable-row="a"]')).toHaveAttribute("data-changed");
    expect(screen.getByLabelText("New variable name")).toHaveValue("token");
    expect(screen.getByRole("button", { name: "Save" })).toBeEnabled();

    act(() => discard?.());
    expect(valueOf("a")).toHaveValue("1");
    expect(screen.queryByLabelText("New variable name")).toBeNull();
    expect(hasUnsavedVariables()).toBe(false);
  });

  test("stay with their project while another is shown", async () => {
    const user = userEvent.setup();
    const view = render(panel(A));
    await user.type(valueOf("a"), "-mine");
    view.rerender(panel(OTHER, 9));
    expect(valueOf("other")).toHaveValue("");
    expect(document.querySelector("[data-changed]")).toBeNull();
    view.rerender(panel(A));
    expect(valueOf("a")).toHaveValue("1-mine");
  });

  test("give way to a change made elsewhere while the panel was away", async () => {
    const user = userEvent.setup();
    const first = render(panel(A));
    await user.type(valueOf("a"), "-mine");
    first.unmount();
    render(panel('[{"id":3,"name":"a","value":"theirs"}]'));
    expect(valueOf("a")).toHaveValue("theirs");
    expect(hasUnsavedVariables()).toBe(false);
  });
});
