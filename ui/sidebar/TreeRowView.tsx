// One row of the sidebar tree: project, folder, request, example or placeholder, with its guides,
// drag handle, chevron, name (or name editor), menu and drop key.
import {
  ChevronDown,
  ChevronRight,
  Folder as FolderIcon,
  FolderOpen,
  Layers,
  Loader2,
  MoreHorizontal,
} from "lucide-react";
import { memo, type KeyboardEvent, type MouseEvent, type ReactNode } from "react";
import { ContextMenuRegion, useAppContextMenu, type ContextMenuItem } from "../foundation";
import { exampleStatus, methodClass } from "../request";
import { sameId } from "../sync";
import {
  TREE_DROP_ATTRIBUTE,
  rowExpansionKey,
  treeDropKey,
  treeMenuEntries,
  type DragItem,
  type ExpansionKey,
  type TreeAction,
  type TreeNode,
  type TreeRow,
  type TreeSelection,
} from "../tree";
import { DragGrip } from "./DragGrip";
import { NameEditor } from "./NameEditor";
import { holdFirstPress, useTreeDragParts } from "./treeDragLoader";
import { HttpStatusBadge } from "../response";

export const ROW_INDENT_PX = 14;
export const ROW_BASE_PX = 8;

export interface RowContext {
  selection: TreeSelection;
  canPaste: boolean;
  dragEnabled: boolean;
  dragged: DragItem | null;
  overKey: string | null;
  editingKey: string | null;
  /** The row that takes the tree's one tab stop. */
  tabKey: string | null;
  /** The keys of the folders whose order is being saved (part of the context so rows redraw when it changes). */
  savingFolders: string;
  isSavingFolderOrder: (folderId: number) => boolean;
  setEditingKey: (key: string | null) => void;
  /** Closes the name editor; with refocus the row takes the focus back (Enter or Escape). */
  closeEditor: (key: string, refocus: boolean) => void;
  onRowFocus: (key: string) => void;
  onRowKeyDown: (event: KeyboardEvent<HTMLElement>, row: TreeRow) => void;
  onToggle: (key: ExpansionKey) => void;
  onSelectProject: (projectId: number) => void;
  onSelectFolder: (folderId: number) => void;
  onSelectRequest: (ref: { requestId: number; folderId: number }) => void;
  onOpenExample: (ref: { exampleId: number; requestId: number; folderId: number }) => void;
  onRename: (row: TreeRow, name: string) => void;
  onTreeAction: (action: TreeAction, node: TreeNode) => void;
}

const text = (value: unknown) => (typeof value === "string" ? value : "");
const methodText = (value: unknown) => text(value).toUpperCase() || "GET";

/** Clicks on these parts of a row do their own thing and do not select the row. */
const ignoresRowClick = (event: MouseEvent) =>
  event.target instanceof Element && event.target.closest("input, a, [data-row-control]") !== null;

export function nodeOfRow(row: TreeRow): TreeNode | null {
  switch (row.kind) {
    case "project":
      return { type: "project", projectId: row.projectId };
    case "folder":
      return { type: "folder", folderId: row.folderId };
    case "request":
      return { type: "request", requestId: row.requestId, folderId: row.folderId };
    case "example":
      return { type: "example", exampleId: row.exampleId, requestId: row.requestId, folderId: row.folderId };
    default:
      return null;
  }
}

function dragItemOf(row: TreeRow): DragItem | null {
  if (row.kind === "folder") return { kind: "folder", folderId: row.folderId };
  if (row.kind === "request") return { kind: "request", requestId: row.requestId, folderId: row.folderId };
  if (row.kind === "example")
    return { kind: "example", exampleId: row.exampleId, requestId: row.requestId, folderId: row.folderId };
  return null;
}

function isSelected(row: TreeRow, selection: TreeSelection): boolean {
  if (!selection) return false;
  if (row.kind === "project") return selection.kind === "project" && sameId(selection.projectId, row.projectId);
  if (row.kind === "folder") return selection.kind === "folder" && sameId(selection.folderId, row.folderId);
  if (row.kind === "request") return selection.kind === "request" && sameId(selection.requestId, row.requestId);
  if (row.kind === "example") return selection.kind === "example" && sameId(selection.exampleId, row.exampleId);
  return false;
}

function isDragging(row: TreeRow, dragged: DragItem | null): boolean {
  if (!dragged) return false;
  if (row.kind === "folder") return dragged.kind === "folder" && sameId(dragged.folderId, row.folderId);
  if (row.kind === "request") return dragged.kind === "request" && sameId(dragged.requestId, row.requestId);
  if (row.kind === "example") return dragged.kind === "example" && sameId(dragged.exampleId, row.exampleId);
  return false;
}

function Guides({ depth }: { depth: number }) {
  return (
    <>
      {Array.from({ length: depth }, (_, r) => (
        <span key={r} aria-hidden className="pm-tree-guide" style={{ left: ROW_BASE_PX + ROW_INDENT_PX * r + 8 }} />
      ))}
    </>
  );
}

function DragHandle({ row, item, title }: { row: TreeRow; item: DragItem; title: string }) {
  const dragParts = useTreeDragParts();
  if (dragParts) return <dragParts.DraggableGrip id={row.key} item={item} title={title} />;
  return <DragGrip title={title} onPointerDown={(event) => holdFirstPress(row.key, event.nativeEvent)} />;
}

function Chevron({ open, onPress }: { open: boolean; onPress: () => void }) {
  return (
    <span
      role="button"
      data-row-control=""
      aria-label={open ? "Collapse" : "Expand"}
      className="inline-flex w-4 shrink-0 cursor-pointer items-center justify-center text-pm-dim"
      onClick={(event) => {
        event.stopPropagation();
        onPress();
      }}
      onDoubleClick={(event) => event.stopPropagation()}
    >
      {open ? <ChevronDown size={13} /> : <ChevronRight size={13} />}
    </span>
  );
}

function MoreButton({ items, onAction }: { items: ContextMenuItem[]; onAction: (key: string) => void }) {
  const menu = useAppContextMenu();
  return (
    <span className="pm-tree-row-toolbar" data-row-control="">
      <button
        type="button"
        className="pm-tree-more-btn"
        aria-label="More actions"
        title="More actions"
        // The tree is one tab stop; the context-menu key opens the same menu from the keyboard.
        tabIndex={-1}
        onClick={(event) => {
          event.stopPropagation();
          menu.openAt(event.clientX, event.clientY, items, onAction);
        }}
        onDoubleClick={(event) => event.stopPropagation()}
      >
        <MoreHorizontal size={14} />
      </button>
    </span>
  );
}

const MethodLabel = ({ method }: { method: string }) => (
  <span className={`w-11 shrink-0 pr-1.5 text-right text-[10px] font-bold ${methodClass(method)}`}>{method}</span>
);

function rowName(row: TreeRow): string {
  switch (row.kind) {
    case "project":
      return text(row.project.name);
    case "folder":
      return text(row.folder.name);
    case "request":
      return text(row.request.name);
    case "example":
      return text(row.example.name);
    default:
      return row.text;
  }
}

function TreeRowViewInner({ row, ctx }: { row: TreeRow; ctx: RowContext }) {
  const padding = ROW_BASE_PX + ROW_INDENT_PX * row.depth;
  if (row.kind === "placeholder") {
    return (
      <div className="pm-tree-row pm-tree-placeholder relative" style={{ paddingLeft: padding }}>
        <Guides depth={row.depth} />
        {row.text}
      </div>
    );
  }
  const node = nodeOfRow(row) as TreeNode;
  const items = treeMenuEntries(node.type, ctx.canPaste);
  const onAction = (key: string) => ctx.onTreeAction(key as TreeAction, node);
  const name = rowName(row);
  const editing = ctx.editingKey === row.key;
  const dropKey =
    row.kind === "example"
      ? null
      : row.kind === "project"
        ? treeDropKey({ kind: "project", projectId: row.projectId })
        : row.kind === "folder"
          ? treeDropKey({ kind: "folder", folderId: row.folderId })
          : treeDropKey({ kind: "request", requestId: row.requestId, folderId: row.folderId });
  const item = dragItemOf(row);
  const selected = isSelected(row, ctx.selection);
  const nameView: ReactNode = editing ? (
    <NameEditor
      name={name}
      autoFocus={row.kind !== "example"}
      onCommit={(next) => ctx.onRename(row, next)}
      onClose={(refocus) => ctx.closeEditor(row.key, refocus)}
    />
  ) : (
    <span className="min-w-0 flex-1 truncate">{name}</span>
  );

  let body: ReactNode;
  let onClick: () => void = () => {};
  let title: string | undefined;
  switch (row.kind) {
    case "project":
      onClick = () => {
        if (!row.expanded) ctx.onToggle(`project:${row.projectId}`);
        ctx.onSelectProject(row.projectId);
      };
      body = (
        <>
          <Chevron open={row.expanded} onPress={() => ctx.onToggle(`project:${row.projectId}`)} />
          <Layers size={14} className="mx-1 shrink-0" style={{ color: row.color ?? "var(--pm-orange)" }} />
          {nameView}
        </>
      );
      break;
    case "folder":
      onClick = () => {
        if (!row.expanded) ctx.onToggle(`folder:${row.folderId}`);
        ctx.onSelectFolder(row.folderId);
      };
      body = (
        <>
          {ctx.dragEnabled && item ? (
            <DragHandle row={row} item={item} title="Drag to move" />
          ) : (
            <span className="w-4 shrink-0" />
          )}
          <Chevron open={row.expanded} onPress={() => ctx.onToggle(`folder:${row.folderId}`)} />
          {row.expanded ? (
            <FolderOpen size={14} className="mx-1 shrink-0" style={{ color: row.color ?? "var(--pm-orange)" }} />
          ) : (
            <FolderIcon size={14} className="mx-1 shrink-0" style={{ color: row.color ?? "var(--pm-orange)" }} />
          )}
          {nameView}
        </>
      );
      break;
    case "request": {
      const saving = ctx.isSavingFolderOrder(row.folderId);
      onClick = () => ctx.onSelectRequest({ requestId: row.requestId, folderId: row.folderId });
      body = (
        <>
          {ctx.dragEnabled && item ? (
            <DragHandle row={row} item={item} title={row.siblings >= 2 ? "Drag to reorder" : "Drag to move"} />
          ) : (
            <span className="w-4 shrink-0" />
          )}
          {row.request.examples.length > 0 ? (
            <Chevron open={row.expanded} onPress={() => ctx.onToggle(`req:${row.requestId}`)} />
          ) : (
            <span className="w-4 shrink-0" />
          )}
          <MethodLabel method={methodText(row.request.method)} />
          {nameView}
          {saving && <Loader2 size={12} aria-label="Saving order" className="ml-1 shrink-0 animate-spin text-pm-dim" />}
        </>
      );
      break;
    }
    case "example": {
      const method = methodText(row.example.method || row.request.method);
      const status =
        typeof row.example.status === "number" && row.example.status > 0
          ? row.example.status
          : exampleStatus(row.example);
      onClick = () => ctx.onOpenExample({ exampleId: row.exampleId, requestId: row.requestId, folderId: row.folderId });
      title = `${method} · ${name}`;
      body = (
        <>
          {ctx.dragEnabled && item ? (
            <DragHandle row={row} item={item} title="Drag to move" />
          ) : (
            <span className="w-4 shrink-0" />
          )}
          <MethodLabel method={method} />
          <span title="Example" className="mr-1 shrink-0 rounded bg-pm-bg-3 px-1 text-[9px] font-semibold text-pm-dim">
            EX
          </span>
          {nameView}
          {!editing && status != null && status > 0 && <HttpStatusBadge status={status} variant="tree" />}
        </>
      );
      break;
    }
  }

  const active = row.kind === "request" || row.kind === "example";
  return (
    <ContextMenuRegion items={items} onAction={onAction}>
      <div
        role="treeitem"
        aria-selected={selected}
        aria-expanded={rowExpansionKey(row) ? row.kind !== "example" && row.expanded : undefined}
        aria-level={row.depth + 1}
        tabIndex={ctx.tabKey === row.key ? 0 : -1}
        onFocus={(event) => {
          if (event.target === event.currentTarget) ctx.onRowFocus(row.key);
        }}
        onKeyDown={(event) => ctx.onRowKeyDown(event, row)}
        data-row-key={row.key}
        {...(dropKey ? { [TREE_DROP_ATTRIBUTE]: dropKey } : {})}
        className={`pm-tree-row relative flex items-center focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-accent ${row.kind === "project" ? "pm-tree-row-project" : ""} ${row.kind === "example" ? "pm-tree-example" : ""}`}
        style={{ paddingLeft: padding }}
        title={title}
        data-active={active && selected ? "true" : undefined}
        data-folder-active={!active && selected ? "true" : undefined}
        data-drop-over={dropKey && ctx.overKey === dropKey ? "true" : undefined}
        data-dragging={isDragging(row, ctx.dragged) ? "true" : undefined}
        data-reorder-saving={row.kind === "request" && ctx.isSavingFolderOrder(row.folderId) ? "true" : undefined}
        onClick={(event) => {
          if (!ignoresRowClick(event)) onClick();
        }}
        onDoubleClick={(event) => {
          if (row.kind !== "example" && !ignoresRowClick(event)) ctx.setEditingKey(row.key);
        }}
      >
        <Guides depth={row.depth} />
        {body}
        <MoreButton items={items} onAction={onAction} />
      </div>
    </ContextMenuRegion>
  );
}

export const TreeRowView = memo(TreeRowViewInner);
