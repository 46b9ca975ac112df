import { fireEvent, render, screen, within } from "@testing-library/react";
import { AppContextMenuProvider } from "../../foundation";
import { newRequestDraft } from "../../request";
import { TabStore, blankResponse, type OpenTab } from "../store";
import { TAB_DRAG_TYPE, TabBar } from "./TabBar";
import { tabMenuItems } from "./visibleTabs";

const tab = (id: string, patch: Partial<OpenTab> = {}): OpenTab => ({
  id,
  title: id,
  isDirty: false,
  requestId: 1,
  request: newRequestDraft(id, "POST"),
  ...patch,
});

function setup(tabs: OpenTab[], active: string, projectId: number | null = null) {
  TabStore.getState().replaceTabs(tabs, active);
  const onSelectTab = vi.fn();
  const onCloseTab = vi.fn();
  const view = render(
    <AppContextMenuProvider>
      <TabBar onSelectTab={onSelectTab} onCloseTab={onCloseTab} projectId={projectId} />
    </AppContextMenuProvider>,
  );
  const shown = () => screen.queryAllByRole("tab").map((t) => t.getAttribute("data-tab-id"));
  return { onSelectTab, onCloseTab, shown, view };
}

afterEach(() => TabStore.getState().reset());

test("shows visible tabs of the project with their method, badges and marks", () => {
  const { shown } = setup(
    [
      tab("r", { isHidden: true }),
      tab("ex", { exampleId: 5, sourceExamples: [{ id: 5, method: "delete" }], request: undefined }),
      tab("draft", { requestId: undefined }),
      tab("dirty", { isDirty: true }),
      tab("other", { projectId: 2 }),
      tab("mine", { projectId: 1 }),
      tab("edited", { exampleId: 6, baselineExampleResponse: "saved", exampleResponseEdit: blankResponse() }),
    ],
    "dirty",
    1,
  );
  expect(shown()).toEqual(["ex", "draft", "dirty", "mine", "edited"]);
  const [ex, draft, dirty, mine, edited] = screen.getAllByRole("tab");
  expect(within(ex as HTMLElement).getByText("DELETE")).toBeTruthy();
  expect(within(ex as HTMLElement).getByTitle("Example").textContent).toBe("EX");
  expect(within(draft as HTMLElement).getByTitle("Unsaved draft").textContent).toBe("draft");
  expect(within(dirty as HTMLElement).getByTitle("Unsaved changes")).toBeTruthy();
  expect(within(draft as HTMLElement).queryByTitle("Unsaved changes")).toBeNull();
  expect(within(mine as HTMLElement).queryByTitle("Unsaved changes")).toBeNull();
  // An example whose response was edited is unsaved work as well.
  expect(within(edited as HTMLElement).getByTitle("Unsaved changes")).toBeTruthy();
  expect(dirty?.getAttribute("aria-selected")).toBe("true");
});

test("no tabs and no extra tab: no bar", () => {
  const { view } = setup([tab("h", { isHidden: true })], "h");
  expect(view.container.querySelector("[role=tablist]")).toBeNull();
});

test("selecting activates and reports; close button, middle click and Delete ask to close", () => {
  const { onSelectTab, onCloseTab } = setup([tab("a"), tab("b"), tab("c")], "a");
  const [, b, c] = screen.getAllByRole("tab") as HTMLElement[];
  b!.focus();
  fireEvent.keyDown(b!, { key: "Enter" });
  expect(TabStore.getState().activeTabId).toBe("b");
  // The chosen tab keeps its element, so the keyboard stays on it.
  expect(document.activeElement).toBe(b);
  expect(onSelectTab).toHaveBeenCalledWith(expect.objectContaining({ id: "b" }));
  fireEvent.click(screen.getByLabelText("Close a"));
  fireEvent(b!, new MouseEvent("auxclick", { bubbles: true, button: 1 }));
  fireEvent.keyDown(c!, { key: "Delete" });
  expect(onCloseTab.mock.calls.map((call) => (call[0] as OpenTab).id)).toEqual(["a", "b", "c"]);
  expect(onSelectTab).toHaveBeenCalledTimes(1);
});

test("a tab holds no control of its own: each close button stands beside its tab, out of the tab order", () => {
  TabStore.getState().replaceTabs([tab("a"), tab("b")], "a");
  render(
    <AppContextMenuProvider>
      <TabBar
        onSelectTab={vi.fn()}
        onCloseTab={vi.fn()}
        extraTab={{ id: "env", title: "Environments", isActive: false, onSelect: vi.fn(), onClose: vi.fn() }}
      />
    </AppContextMenuProvider>,
  );
  const tabs = screen.getAllByRole("tab");
  expect(tabs).toHaveLength(3);
  for (const t of tabs) {
    expect(t.querySelector("button, [tabindex], a, input")).toBeNull();
    expect(t).toHaveAttribute("tabindex", "0");
  }
  // Only tabs are exposed inside the list; the close buttons are there for the pointer.
  expect(within(screen.getByRole("tablist")).queryAllByRole("button")).toEqual([]);
  for (const title of ["a", "b", "Environments"])
    expect(screen.getByLabelText(`Close ${title}`)).toHaveAttribute("tabindex", "-1");
});

test("only the active tab has a menu; the only tab offers Close alone", () => {
  setup([tab("a"), tab("b")], "b");
  fireEvent.contextMenu(screen.getAllByRole("tab")[0] as HTMLElement);
  expect(screen.queryByRole("listbox", { name: "Context menu" })).toBeNull();
  fireEvent.contextMenu(screen.getAllByRole("tab")[1] as HTMLElement);
  expect(screen.getAllByRole("option").map((o) => o.textContent)).toEqual(["Close", "Close others", "Close all"]);
});

test.each([
  [0, 1, ["Close"]],
  [0, 3, ["Close", "Close others", "Close all", "Next tab"]],
  [2, 3, ["Close", "Close others", "Close all"]],
])("the menu of tab %i of %i", (index, count, labels) => {
  expect(tabMenuItems(index, count).map((i) => i.label)).toEqual(labels);
});

test("dropping a dragged tab on another reorders the store", () => {
  setup(
    ["a", "b", "c", "d"].map((id) => tab(id)),
    "a",
  );
  const data = new Map<string, string>();
  const dataTransfer = {
    setData: (k: string, v: string) => data.set(k, v),
    getData: (k: string) => data.get(k) ?? "",
    get types() {
      return [...data.keys()];
    },
    effectAllowed: "",
    dropEffect: "",
  };
  const [a, , c] = screen.getAllByRole("tab") as HTMLElement[];
  fireEvent.dragStart(a as HTMLElement, { dataTransfer });
  expect(data.has(TAB_DRAG_TYPE)).toBe(true);
  fireEvent.dragOver(c as HTMLElement, { dataTransfer });
  expect(c?.hasAttribute("data-drop-over")).toBe(true);
  fireEvent.drop(c as HTMLElement, { dataTransfer });
  expect(TabStore.getState().tabs.map((t) => t.id)).toEqual(["b", "c", "a", "d"]);
});
