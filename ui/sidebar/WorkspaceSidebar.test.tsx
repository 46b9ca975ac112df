import { fireEvent, render, waitFor } from "@testing-library/react";
import { AppContextMenuProvider } from "../foundation";
import { normalizeWorkspaceTree } from "../service";
import { holdPress, takeHeldPress } from "./heldPress";
import { WorkspaceSidebar, type WorkspaceSidebarProps } from "./index";

const tree = normalizeWorkspaceTree({
  id: 5,
  name: "W",
  projects: [
    {
      id: 1,
      name: "Shop",
      folders: [
        {
          id: 10,
          name: "Users",
          requests: [
            { id: 100, name: "List" },
            { id: 101, name: "Find" },
          ],
          children: [],
        },
      ],
    },
  ],
});
const noop = () => {};

// jsdom lays nothing out: the tree's scroll area is given a height so the list draws its rows.
beforeAll(() => {
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(600);
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue({
    x: 0,
    y: 0,
    top: 0,
    left: 0,
    bottom: 600,
    right: 300,
    width: 300,
    height: 600,
    toJSON: () => ({}),
  });
});
afterAll(() => vi.restoreAllMocks());

/** The sidebar over the tree above, its folders open, every handler a no-op unless given. */
function sidebarView(extra: Partial<WorkspaceSidebarProps>) {
  const props = {
    workspace: tree,
    isLoading: false,
    isError: false,
    expanded: { "project:1": true, "folder:10": true },
    selection: null,
    canPaste: false,
    canReorder: true,
    isSavingFolderOrder: () => false,
    onCopySelection: () => false,
    onPasteSelection: () => false,
  } as unknown as WorkspaceSidebarProps;
  const handlers = new Proxy({}, { get: () => noop });
  return (
    <AppContextMenuProvider>
      <WorkspaceSidebar {...(handlers as WorkspaceSidebarProps)} {...props} {...extra} />
    </AppContextMenuProvider>
  );
}

test("a folder's order being saved marks its request rows when the sidebar is next drawn, through the same function", () => {
  const saving = new Set<number>();
  const isSavingFolderOrder = (folderId: number) => saving.has(folderId);
  const view = (extra: object) => sidebarView({ isSavingFolderOrder, ...extra });
  const { container, rerender } = render(view({}));
  const marked = () =>
    [...container.querySelectorAll('[data-reorder-saving="true"]')].map((row) => row.getAttribute("data-row-key"));
  expect(container.querySelectorAll("[data-row-key]")).toHaveLength(4);
  expect(marked()).toEqual([]);
  saving.add(10);
  rerender(view({ onToggle: () => {} }));
  expect(marked()).toEqual(["request:100", "request:101"]);
  expect(container.querySelector('[aria-label="Saving order"]')).not.toBeNull();
});

describe("the drag library loads on the first press of a handle", () => {
  test("that press becomes a drag once the library is there and the pointer moves", async () => {
    const elementFromPoint = vi.fn(() => null);
    document.elementFromPoint = elementFromPoint;
    const { container } = render(sidebarView({}));
    const handle = () => container.querySelector<HTMLElement>('[data-row-key="request:101"] .pm-tree-drag-handle')!;
    expect(handle().getAttribute("aria-roledescription")).toBeNull();

    fireEvent.pointerDown(handle(), { isPrimary: true, button: 0, clientX: 20, clientY: 40 });
    await waitFor(() => expect(handle().getAttribute("aria-roledescription")).toBe("draggable"));
    expect(document.activeElement).toBe(handle());
    fireEvent.pointerMove(document, { isPrimary: true, clientX: 20, clientY: 70 });
    await waitFor(() =>
      expect(container.querySelector('[data-row-key="request:101"]')).toHaveAttribute("data-dragging", "true"),
    );
    fireEvent.pointerUp(document, { isPrimary: true, clientX: 20, clientY: 70 });
    await waitFor(() => expect(container.querySelector('[data-dragging="true"]')).toBeNull());
  });

  test("a press is handed over once, to its own row, and a release before that makes it a click", () => {
    const press = new MouseEvent("pointerdown") as PointerEvent;
    holdPress("request:100", press);
    expect(takeHeldPress("request:101")).toBeNull();
    expect(takeHeldPress("request:100")).toBe(press);
    expect(takeHeldPress("request:100")).toBeNull();

    holdPress("request:100", press);
    window.dispatchEvent(new MouseEvent("pointerup"));
    expect(takeHeldPress("request:100")).toBeNull();
  });
});
