import { render } from "@testing-library/react";
import { AppContextMenuProvider } from "../foundation";
import { normalizeWorkspaceTree } from "../service";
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

test("a folder's order being saved marks its request rows when the sidebar is next drawn, through the same function", () => {
  const saving = new Set<number>();
  const isSavingFolderOrder = (folderId: number) => saving.has(folderId);
  const props = {
    workspace: tree,
    isLoading: false,
    isError: false,
    expanded: { "project:1": true, "folder:10": true },
    selection: null,
    canPaste: false,
    canReorder: true,
    isSavingFolderOrder,
    onCopySelection: () => false,
    onPasteSelection: () => false,
  } as unknown as WorkspaceSidebarProps;
  const handlers = new Proxy({}, { get: () => noop });
  const view = (extra: object) => (
    <AppContextMenuProvider>
      <WorkspaceSidebar {...(handlers as WorkspaceSidebarProps)} {...props} {...extra} />
    </AppContextMenuProvider>
  );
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
