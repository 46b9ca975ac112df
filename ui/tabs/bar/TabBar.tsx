// The row of open tabs above the editor: select, close, reorder by dragging, and the active
// tab's context menu. Each tab's close button stands beside the tab, not inside it: a control
// nested in a tab is lost to assistive technology. Keyboard users close the focused tab with
// Delete (or its menu); the button is the pointer's way.
import { X } from "lucide-react";
import { useEffect, useRef, useState, type KeyboardEvent, type MouseEvent, type ReactNode } from "react";
import { AppContextMenuArea, cx, useAppContextMenu } from "../../foundation";
import { methodClass } from "../../request";
import { TabStore, hasUnsavedChanges, type OpenTab } from "../store";
import { revealInRow } from "./revealInRow";
import { tabMenuItems, tabMethod, visibleTabs, type TabMenuKey } from "./visibleTabs";

export const TAB_DRAG_TYPE = "application/x-quvo-tab";

export interface ExtraTab {
  id: string;
  title: string;
  isActive: boolean;
  isDisabled?: boolean;
  badge?: string;
  onSelect: () => void;
  onClose: () => void;
}

export interface TabBarProps {
  onSelectTab: (tab: OpenTab) => void;
  onCloseTab: (tab: OpenTab) => void;
  projectId?: number | null;
  extraTab?: ExtraTab | null;
}

const tabClass = (active: boolean) =>
  cx(
    "relative flex h-10 w-full min-w-[100px] max-w-[200px] cursor-pointer select-none items-center gap-1.5 rounded-t-md border-b-2 pl-3 pr-7 text-[13px] outline-none",
    "focus-visible:ring-2 focus-visible:ring-accent data-[drop-over]:ring-2 data-[drop-over]:ring-accent data-[dragging]:opacity-50",
    active
      ? "border-accent bg-pm-panel text-pm-text"
      : "border-transparent bg-pm-panel/70 text-pm-muted hover:text-pm-text",
  );

/** Enter and Space select the focused tab; Delete closes it. */
const tabKeys = (select: () => void, close: () => void) => (event: KeyboardEvent) => {
  if (event.key === "Enter" || event.key === " ") {
    event.preventDefault();
    select();
  } else if (event.key === "Delete") {
    event.preventDefault();
    close();
  }
};

const closeOnMiddleClick = (close: () => void) => (event: MouseEvent) => {
  if (event.button === 1) close();
};

/** One tab and, beside it, its close button for the pointer (hidden from assistive technology,
 * which closes the tab with Delete). */
function TabSlot({
  title,
  closeVisible,
  hasMenu = false,
  onClose,
  onAuxClick,
  onContextMenu,
  children,
}: {
  title: string;
  closeVisible: boolean | null;
  hasMenu?: boolean;
  onClose: () => void;
  onAuxClick?: (event: MouseEvent) => void;
  onContextMenu?: (event: MouseEvent) => void;
  children: ReactNode;
}) {
  return (
    <div
      className="group relative flex max-w-[200px] shrink-0 items-center"
      data-app-context-menu={hasMenu ? "" : undefined}
      onAuxClick={onAuxClick}
      onContextMenu={onContextMenu}
    >
      {children}
      {closeVisible !== null && (
        <button
          type="button"
          aria-label={`Close ${title}`}
          aria-hidden="true"
          tabIndex={-1}
          className={cx(
            "absolute right-2 rounded p-0.5 text-pm-muted hover:bg-pm-bg-3 hover:text-pm-text",
            closeVisible ? "opacity-100" : "opacity-0 group-hover:opacity-100",
          )}
          onClick={onClose}
        >
          <X size={12} />
        </button>
      )}
    </div>
  );
}

export function TabBar({ onSelectTab, onCloseTab, projectId = null, extraTab = null }: TabBarProps) {
  const tabs = TabStore((s) => s.tabs);
  const activeTabId = TabStore((s) => s.activeTabId);
  const shown = visibleTabs(tabs, projectId);
  const rowRef = useRef<HTMLDivElement>(null);
  const [dragging, setDragging] = useState<string | null>(null);
  const [dropOver, setDropOver] = useState<string | null>(null);
  const extraActive = extraTab?.isActive === true;
  const contextMenu = useAppContextMenu();

  // The active tab is brought into view whenever it, or the row of tabs, changes (a tab opened,
  // chosen, closed or restored).
  const shownIds = shown.map((t) => t.id).join("\n");
  const activeShownId = extraActive ? (extraTab?.id ?? null) : activeTabId;
  useEffect(() => {
    const row = rowRef.current;
    const element = row?.querySelector<HTMLElement>(`[data-tab-id="${CSS.escape(activeShownId ?? "")}"]`);
    if (row && element) revealInRow(row, element);
  }, [activeShownId, shownIds]);

  if (shown.length === 0 && !extraTab) return null;

  const select = (tab: OpenTab) => {
    TabStore.getState().setActiveTab(tab.id);
    onSelectTab(tab);
  };
  const onMenu = (tab: OpenTab, index: number) => (key: string) => {
    select(tab);
    const others = shown.filter((t) => t.id !== tab.id);
    switch (key as TabMenuKey) {
      case "close":
        return onCloseTab(tab);
      case "close-others":
        return others.forEach(onCloseTab);
      case "close-all":
        return shown.forEach(onCloseTab);
      case "next": {
        const next = shown[index + 1];
        if (next) select(next);
      }
    }
  };
  const clearDrag = () => {
    setDragging(null);
    setDropOver(null);
  };

  const renderTab = (tab: OpenTab, index: number) => {
    const active = !extraActive && tab.id === activeTabId;
    const method = tabMethod(tab);
    const element: ReactNode = (
      <div
        role="tab"
        aria-selected={active}
        aria-keyshortcuts="Delete"
        tabIndex={0}
        data-tab-id={tab.id}
        data-active={active ? "" : undefined}
        data-dragging={dragging === tab.id ? "" : undefined}
        data-drop-over={dropOver === tab.id ? "" : undefined}
        draggable
        className={tabClass(active)}
        onClick={() => select(tab)}
        onKeyDown={tabKeys(
          () => select(tab),
          () => onCloseTab(tab),
        )}
        onDragStart={(event) => {
          event.dataTransfer.setData(TAB_DRAG_TYPE, tab.id);
          event.dataTransfer.effectAllowed = "move";
          setDragging(tab.id);
        }}
        onDragOver={(event) => {
          if (!event.dataTransfer.types.includes(TAB_DRAG_TYPE)) return;
          event.preventDefault();
          event.dataTransfer.dropEffect = "move";
          if (dragging !== tab.id) setDropOver(tab.id);
        }}
        onDragLeave={() => setDropOver((over) => (over === tab.id ? null : over))}
        onDrop={(event) => {
          event.preventDefault();
          const dragged = event.dataTransfer.getData(TAB_DRAG_TYPE);
          if (dragged) TabStore.getState().reorderTabs(dragged, tab.id);
          clearDrag();
        }}
        onDragEnd={clearDrag}
      >
        <span className={cx("shrink-0 text-[11px] font-semibold", methodClass(method))}>{method}</span>
        <span className="min-w-0 truncate">{tab.title}</span>
        {tab.exampleId != null && (
          <span title="Example" className="shrink-0 rounded bg-pm-bg-3 px-1 text-[10px]">
            EX
          </span>
        )}
        {tab.exampleId == null && tab.requestId == null && (
          <span title="Unsaved draft" className="shrink-0 rounded bg-pm-bg-3 px-1 text-[10px]">
            draft
          </span>
        )}
        {hasUnsavedChanges(tab) && tab.requestId != null && (
          <span
            title="Unsaved changes"
            aria-label="Unsaved changes"
            className="size-1.5 shrink-0 rounded-full bg-accent"
          />
        )}
      </div>
    );
    // The menu is opened here rather than by wrapping the active tab in a menu area, so a tab
    // that becomes active keeps its element (and the keyboard focus).
    return (
      <TabSlot
        key={tab.id}
        title={tab.title}
        closeVisible={active}
        hasMenu={active}
        onClose={() => onCloseTab(tab)}
        onAuxClick={closeOnMiddleClick(() => onCloseTab(tab))}
        onContextMenu={(event) => {
          event.preventDefault();
          if (!active) return;
          event.stopPropagation();
          contextMenu.openAt(event.clientX, event.clientY, tabMenuItems(index, shown.length), onMenu(tab, index));
        }}
      >
        {element}
      </TabSlot>
    );
  };

  return (
    <div className="relative flex min-h-12 items-end">
      <div
        ref={rowRef}
        role="tablist"
        aria-label="Open tabs"
        className="flex min-w-0 flex-1 items-end gap-0.5 overflow-x-auto [scrollbar-width:none] [&::-webkit-scrollbar]:hidden"
      >
        {extraTab && (
          <AppContextMenuArea
            items={extraTab.isDisabled ? [] : [{ key: "close", label: "Close" }]}
            onAction={() => extraTab.onClose()}
          >
            <TabSlot
              title={extraTab.title}
              closeVisible={extraTab.isDisabled ? null : extraTab.isActive}
              onClose={extraTab.onClose}
            >
              <div
                role="tab"
                aria-selected={extraTab.isActive}
                aria-disabled={extraTab.isDisabled ? true : undefined}
                aria-keyshortcuts={extraTab.isDisabled ? undefined : "Delete"}
                tabIndex={extraTab.isDisabled ? -1 : 0}
                data-app-context-menu=""
                data-tab-id={extraTab.id}
                className={cx(tabClass(extraTab.isActive), extraTab.isDisabled && "cursor-not-allowed opacity-60")}
                onClick={extraTab.isDisabled ? undefined : extraTab.onSelect}
                onKeyDown={extraTab.isDisabled ? undefined : tabKeys(extraTab.onSelect, extraTab.onClose)}
              >
                <span className="min-w-0 truncate">{extraTab.title}</span>
                {extraTab.badge && (
                  <span className="shrink-0 rounded bg-pm-bg-3 px-1 text-[10px]">{extraTab.badge}</span>
                )}
              </div>
            </TabSlot>
          </AppContextMenuArea>
        )}
        {shown.map(renderTab)}
      </div>
      <div
        aria-hidden
        className="pointer-events-none absolute inset-y-0 right-0 w-8 bg-gradient-to-l from-pm-bg to-transparent"
      />
    </div>
  );
}
