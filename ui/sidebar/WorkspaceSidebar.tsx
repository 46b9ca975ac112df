// The collection tree at the left of the workspace window. It owns only the search text, the
// drag state, which row's name editor is open and which row has the keyboard; everything else
// comes from its caller. The rows are one virtualised list, so a workspace of thousands of
// requests stays quick. The tree is one tab stop whose focus the arrow keys move (roving focus).
import { useVirtualizer } from "@tanstack/react-virtual";
import { MoreHorizontal, Plus, Search } from "lucide-react";
import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
} from "react";
import {
  Button,
  ContextMenuRegion,
  Tooltip,
  TreeSkeleton,
  isCopyShortcut,
  isDeleteShortcut,
  isEditableOrInDialog,
  isPasteShortcut,
  useAppContextMenu,
} from "../foundation";
import type { WorkspaceTree } from "../service";
import { useInstalledVersion, versionLabel } from "../updates";
import {
  deleteIntentForSelection,
  filterWorkspaceTree,
  isNavigableRow,
  isSearching,
  rowExpansionKey,
  treeItemKey,
  treeKeyOutcome,
  treeMenuEntries,
  treeRows,
  type DragItem,
  type DropTarget,
  type ExpansionKey,
  type TreeAction,
  type TreeDeleteIntent,
  type TreeNode,
  type TreeRow,
  type TreeSelection,
} from "../tree";
import { nodeOfRow, TreeRowView, type RowContext } from "./TreeRowView";
import { treeTakesClipboardKey } from "./clipboardKeys";
import { useTreeDragParts } from "./treeDragLoader";
import { useTreeDrag } from "./useTreeDrag";
import { TREE_RENAME_EVENT } from "./useTreeActions";

export interface WorkspaceSidebarProps {
  workspace: WorkspaceTree | null;
  isLoading: boolean;
  isError: boolean;
  expanded: Partial<Record<ExpansionKey, boolean>>;
  onToggle: (key: ExpansionKey) => void;
  selection: TreeSelection;
  canPaste: boolean;
  canReorder: boolean;
  isSavingFolderOrder: (folderId: number) => boolean;
  onSelectProject: (projectId: number) => void;
  onSelectFolder: (folderId: number) => void;
  onSelectRequest: (ref: { requestId: number; folderId: number }) => void;
  onOpenExample: (ref: { exampleId: number; requestId: number; folderId: number }) => void;
  onAddProject: () => void;
  onRenameProject: (projectId: number, name: string) => void;
  onRenameFolder: (folderId: number, name: string) => void;
  onRenameRequest: (folderId: number, requestId: number, name: string) => void;
  onRenameExample: (requestId: number, exampleId: number, name: string) => void;
  onMoveTreeItem: (dragged: DragItem, target: DropTarget) => void;
  onReorderRequests: (folderId: number, ids: number[]) => void;
  onQueueDelete: (intent: TreeDeleteIntent) => void;
  onTreeAction: (action: TreeAction, node: TreeNode) => void;
  onCopySelection: () => boolean;
  onPasteSelection: () => boolean;
}

const ROW_HEIGHT_PX = 28;
const PROJECT_ROW_HEIGHT_PX = 32;
const WORKSPACE_NODE: TreeNode = { type: "workspace" };
/** Where a menu opened from the keyboard stands: under the row, a little in from its left. */
const ROW_MENU_INSET_PX = 24;

export function WorkspaceSidebar(props: WorkspaceSidebarProps) {
  const { workspace, selection, canPaste } = props;
  const [search, setSearch] = useState("");
  const [editingKey, setEditingKey] = useState<string | null>(null);
  const searching = isSearching(search);
  const installedVersion = useInstalledVersion();
  const latest = useRef(props);
  latest.current = props;

  const filtered = useMemo(() => (workspace ? filterWorkspaceTree(workspace, search) : null), [workspace, search]);
  const rows = useMemo(
    () => (filtered ? treeRows(filtered, props.expanded, searching) : []),
    [filtered, props.expanded, searching],
  );

  const drag = useTreeDrag({
    workspace,
    canReorder: props.canReorder,
    onMoveTreeItem: props.onMoveTreeItem,
    onReorderRequests: props.onReorderRequests,
  });

  const dragParts = useTreeDragParts();

  const scroller = useRef<HTMLDivElement>(null);
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scroller.current,
    estimateSize: (index) => (rows[index]?.kind === "project" ? PROJECT_ROW_HEIGHT_PX : ROW_HEIGHT_PX),
    getItemKey: (index) => rows[index]?.key ?? index,
    overscan: 8,
  });

  // The rename event names a row; it opens that row's editor, scrolled into view.
  const rowsRef = useRef(rows);
  rowsRef.current = rows;
  useEffect(() => {
    const open = (event: Event) => {
      const key = (event as CustomEvent<{ key?: unknown }>).detail?.key;
      if (typeof key !== "string") return;
      const index = rowsRef.current.findIndex((row) => row.key === key);
      if (index < 0) return;
      virtualizer.scrollToIndex(index, { align: "auto" });
      setEditingKey(key);
    };
    window.addEventListener(TREE_RENAME_EVENT, open);
    return () => window.removeEventListener(TREE_RENAME_EVENT, open);
  }, [virtualizer]);

  // The tree's keys, from anywhere but an editable field or a dialog.
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (isEditableOrInDialog(event.target)) return;
      const p = latest.current;
      if (event.key === "F2") {
        const key = treeItemKey(p.selection);
        if (!key) return;
        event.preventDefault();
        window.dispatchEvent(new CustomEvent(TREE_RENAME_EVENT, { detail: { key } }));
      } else if (isCopyShortcut(event)) {
        if (treeTakesClipboardKey(event) && p.onCopySelection()) event.preventDefault();
      } else if (isPasteShortcut(event)) {
        if (treeTakesClipboardKey(event) && p.canPaste && p.onPasteSelection()) event.preventDefault();
      } else if (isDeleteShortcut(event)) {
        if (!p.workspace || !p.selection) return;
        const intent = deleteIntentForSelection(p.workspace, p.selection);
        if (!intent) return;
        event.preventDefault();
        p.onQueueDelete(intent);
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);

  // Roving focus: the row the user last focused keeps the tab stop; without one, the selected
  // row, else the first. A row scrolled out of the list hands the stop to the first drawn row.
  const menu = useAppContextMenu();
  const [focusKey, setFocusKey] = useState<string | null>(null);
  const pendingFocus = useRef<string | null>(null);
  const virtualItems = virtualizer.getVirtualItems();
  const drawnKeys = virtualItems
    .map((item) => rows[item.index])
    .filter(isNavigableRow)
    .map((row) => row.key);
  const preferred =
    [focusKey, treeItemKey(selection)].find((key) => key != null && rows.some((row) => row.key === key)) ??
    rows.find(isNavigableRow)?.key ??
    null;
  const tabKey = preferred !== null && drawnKeys.includes(preferred) ? preferred : (drawnKeys[0] ?? null);

  const focusRow = useCallback(
    (key: string) => {
      setFocusKey(key);
      pendingFocus.current = key;
      const index = rowsRef.current.findIndex((row) => row.key === key);
      if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
    },
    [virtualizer],
  );
  // The row asked for takes the focus once it is drawn (scrolling it in may take a render).
  useLayoutEffect(() => {
    const key = pendingFocus.current;
    if (key === null) return;
    const el = scroller.current?.querySelector<HTMLElement>(`[data-row-key="${CSS.escape(key)}"]`);
    if (!el) return;
    pendingFocus.current = null;
    if (document.activeElement !== el) el.focus();
  });

  // A focused row that goes away (deleted, moved out of sight) would leave the focus on the page:
  // the row that now stands in its place takes it.
  const lastFocusIndex = useRef(0);
  useEffect(() => {
    if (focusKey === null) return;
    const index = rows.findIndex((row) => row.key === focusKey);
    if (index >= 0) {
      lastFocusIndex.current = index;
      return;
    }
    if (document.activeElement !== null && document.activeElement !== document.body) return;
    const near = rows.slice(0, lastFocusIndex.current + 1).findLast(isNavigableRow) ?? rows.find(isNavigableRow);
    if (near) focusRow(near.key);
  }, [rows, focusKey, focusRow]);

  const openMenuAt = useCallback(
    (row: TreeRow, el: HTMLElement) => {
      const node = nodeOfRow(row);
      if (!node) return;
      const box = el.getBoundingClientRect();
      menu.openAt(
        box.left + ROW_MENU_INSET_PX,
        box.bottom,
        treeMenuEntries(node.type, latest.current.canPaste),
        (key) => latest.current.onTreeAction(key as TreeAction, node),
      );
    },
    [menu],
  );

  const onRowKeyDown = useCallback(
    (event: ReactKeyboardEvent<HTMLElement>, row: TreeRow) => {
      if (event.target !== event.currentTarget) return;
      const p = latest.current;
      const isMenuKey = event.key === "ContextMenu" || (event.key === "F10" && event.shiftKey);
      if (isMenuKey && !event.ctrlKey && !event.altKey && !event.metaKey) {
        event.preventDefault();
        openMenuAt(row, event.currentTarget);
        return;
      }
      if (event.ctrlKey || event.altKey || event.metaKey || event.shiftKey) return;
      if (event.key === "Enter") {
        event.preventDefault();
        if (row.kind === "request") p.onSelectRequest({ requestId: row.requestId, folderId: row.folderId });
        else if (row.kind === "example")
          p.onOpenExample({ exampleId: row.exampleId, requestId: row.requestId, folderId: row.folderId });
        else if (row.kind === "project" || row.kind === "folder") {
          if (row.kind === "project") p.onSelectProject(row.projectId);
          else p.onSelectFolder(row.folderId);
          const key = rowExpansionKey(row);
          if (key) p.onToggle(key);
        }
        return;
      }
      const all = rowsRef.current;
      const outcome = treeKeyOutcome(
        all,
        all.findIndex((r) => r.key === row.key),
        event.key,
      );
      if (!outcome) return;
      event.preventDefault();
      if (outcome.kind === "toggle") p.onToggle(outcome.key);
      else focusRow((all[outcome.index] as TreeRow).key);
    },
    [focusRow, openMenuAt],
  );

  const closeEditor = useCallback(
    (key: string, refocus: boolean) => {
      setEditingKey(null);
      if (refocus) focusRow(key);
    },
    [focusRow],
  );

  const onRename = useCallback((row: TreeRow, name: string) => {
    const p = latest.current;
    if (row.kind === "project") p.onRenameProject(row.projectId, name);
    else if (row.kind === "folder") p.onRenameFolder(row.folderId, name);
    else if (row.kind === "request") p.onRenameRequest(row.folderId, row.requestId, name);
    else if (row.kind === "example") p.onRenameExample(row.requestId, row.exampleId, name);
  }, []);

  // The handlers reach the rows through the latest props, so a caller's new functions on each
  // render do not draw every row again.
  const handlers = useMemo(
    () => ({
      isSavingFolderOrder: (folderId: number) => latest.current.isSavingFolderOrder(folderId),
      onToggle: (key: ExpansionKey) => latest.current.onToggle(key),
      onSelectProject: (projectId: number) => latest.current.onSelectProject(projectId),
      onSelectFolder: (folderId: number) => latest.current.onSelectFolder(folderId),
      onSelectRequest: (ref: { requestId: number; folderId: number }) => latest.current.onSelectRequest(ref),
      onOpenExample: (ref: { exampleId: number; requestId: number; folderId: number }) =>
        latest.current.onOpenExample(ref),
      onTreeAction: (action: TreeAction, node: TreeNode) => latest.current.onTreeAction(action, node),
    }),
    [],
  );
  // Whether a folder's order is being saved changes behind the same function: the folders saving
  // now are part of what the rows are drawn from.
  const savingFolders = rows
    .filter((row) => row.kind === "folder" && props.isSavingFolderOrder(row.folderId))
    .map((row) => row.key)
    .join(",");

  const ctx: RowContext = useMemo(
    () => ({
      selection,
      canPaste,
      dragEnabled: !!workspace && !searching,
      dragged: drag.dragged,
      overKey: drag.overKey,
      editingKey,
      tabKey,
      setEditingKey,
      closeEditor,
      onRowFocus: setFocusKey,
      onRowKeyDown,
      onRename,
      ...handlers,
      savingFolders,
    }),
    [
      selection,
      canPaste,
      workspace,
      searching,
      drag.dragged,
      drag.overKey,
      editingKey,
      tabKey,
      closeEditor,
      onRowKeyDown,
      onRename,
      handlers,
      savingFolders,
    ],
  );

  const workspaceItems = treeMenuEntries("workspace", canPaste);
  const onWorkspaceAction = (key: string) => props.onTreeAction(key as TreeAction, WORKSPACE_NODE);
  const workspaceName = workspace && typeof workspace.name === "string" ? workspace.name : "—";

  let content;
  if (props.isLoading) content = <TreeSkeleton />;
  else if (props.isError) content = <p className="p-3 text-[13px] text-danger">Failed to load workspace.</p>;
  else if (!workspace)
    content = (
      <div className="p-3 text-[13px] text-pm-dim">
        <p>No workspace selected.</p>
        <p>Create or pick a workspace from the top bar.</p>
      </div>
    );
  else if (rows.length === 0)
    content = searching ? (
      <p className="p-3 text-[13px] text-pm-dim">No matches in this workspace.</p>
    ) : (
      <div className="flex flex-col items-start gap-2 p-3 text-[13px] text-pm-dim">
        <p>No projects yet.</p>
        <Button color="primary" size="sm" onPress={props.onAddProject}>
          Create your first project
        </Button>
      </div>
    );
  else {
    // The drag library wraps the tree once the first press on a handle has loaded it.
    const tree = (
      <div role="tree" aria-label="Collection" style={{ height: virtualizer.getTotalSize(), position: "relative" }}>
        {virtualItems.map((item) => {
          const row = rows[item.index] as TreeRow;
          return (
            <div
              key={item.key}
              style={{
                position: "absolute",
                top: 0,
                left: 0,
                right: 0,
                height: item.size,
                transform: `translateY(${item.start}px)`,
              }}
            >
              <TreeRowView row={row} ctx={ctx} />
            </div>
          );
        })}
      </div>
    );
    content = dragParts ? <dragParts.TreeDragContext handlers={drag}>{tree}</dragParts.TreeDragContext> : tree;
  }

  return (
    <aside className="flex h-full min-h-0 flex-col border-r border-pm-border bg-pm-panel" data-slot="workspace-sidebar">
      <ContextMenuRegion items={workspace ? workspaceItems : []} onAction={onWorkspaceAction}>
        <div className="flex items-center gap-2 px-3 pb-2 pt-3">
          <div className="min-w-0 flex-1">
            <div className="text-[10px] uppercase tracking-wide text-pm-muted">Workspace</div>
            <div className="truncate text-[13px] font-semibold text-pm-text" title={workspaceName}>
              {workspaceName}
            </div>
          </div>
          {workspace && (
            <button
              type="button"
              className="pm-tree-more-btn"
              aria-label="More actions"
              title="More actions"
              onClick={(event) => menu.openAt(event.clientX, event.clientY, workspaceItems, onWorkspaceAction)}
            >
              <MoreHorizontal size={14} />
            </button>
          )}
          <Tooltip content="New project" delay={500}>
            <Button
              color="primary"
              size="sm"
              isIconOnly
              aria-label="New project"
              data-tour="new-project-btn"
              isDisabled={!workspace}
              onPress={props.onAddProject}
            >
              <Plus size={14} />
            </Button>
          </Tooltip>
        </div>
      </ContextMenuRegion>
      <div className="relative px-3 pb-2">
        <input
          type="search"
          aria-label="Search collection"
          placeholder="Search collection..."
          className="pm-input h-7 w-full rounded-md border border-pm-border bg-pm-bg px-2 pr-7 text-[12px] text-pm-text outline-none"
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
        <Search size={13} aria-hidden className="pointer-events-none absolute right-5 top-1.5 text-pm-dim" />
      </div>
      <div ref={scroller} className="min-h-0 flex-1 overflow-y-auto overflow-x-hidden px-1" data-slot="tree-scroll">
        {content}
      </div>
      <div className="flex items-center justify-between border-t border-pm-border px-3 py-1.5 text-[11px] text-pm-muted">
        <span>QUVO Team</span>
        {installedVersion && <span>{versionLabel(installedVersion)}</span>}
      </div>
    </aside>
  );
}
