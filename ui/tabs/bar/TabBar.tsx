// The row of open tabs above the editor: select, close, reorder by dragging, and the active
// tab's context menu.
import { X } from "lucide-react";
import { useEffect, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { AppContextMenuArea, cx } from "../../foundation";
import { methodClass } from "../../request";
import { TabStore, type OpenTab } from "../store";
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
    "group relative flex h-10 min-w-[100px] max-w-[200px] shrink-0 cursor-pointer select-none items-center gap-1.5 rounded-t-md border-b-2 px-3 text-[13px] outline-none",
    "focus-visible:ring-2 focus-visible:ring-accent data-[drop-over]:ring-2 data-[drop-over]:ring-accent data-[dragging]:opacity-50",
    active ? "border-accent bg-pm-panel text-pm-text" : "border-transparent bg-pm-panel/70 text-pm-muted hover:text-pm-text",
  );

const onActivateKey = (run: () => void) => (event: KeyboardEvent) => {
  if (event.key === "Enter" || event.key === " ") {
    event.preventDefault();
    run();
  }
};

function CloseButton({ title, visible, onPress }: { title: string; visible: boolean; onPress: () => void }) {
  return (
    <button
      type="button"
      aria-label={`Close ${title}`}
      tabIndex={-1}
      className={cx("ml-auto rounded p-0.5 hover:bg-pm-bg-3", visible ? "opacity-100" : "opacity-0 group-hover:opacity-100")}
      onClick={(event) => {
        event.stopPropagation();
        onPress();
      }}
    >
      <X size={12} />
    </button>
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

  useEffect(() => {
    const row = rowRef.current;
    const element = row?.querySelector<HTMLElement>(`[data-tab-id="${CSS.escape(activeTabId ?? "")}"]`);
    if (!row || !element) return;
    const left = element.offsetLeft - row.offsetLeft;
    const right = left + element.offsetWidth;
    if (left < row.scrollLeft) row.scrollTo?.({ left: left - 8, behavior: "smooth" });
    else if (right > row.scrollLeft + row.clientWidth) row.scrollTo?.({ left: right - row.clientWidth + 8, behavior: "smooth" });
  }, [activeTabId]);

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
        key={tab.id}
        role="tab"
        aria-selected={active}
        tabIndex={0}
        data-tab-id={tab.id}
        data-active={active ? "" : undefined}
        data-dragging={dragging === tab.id ? "" : undefined}
        data-drop-over={dropOver === tab.id ? "" : undefined}
        draggable
        className={tabClass(active)}
        onClick={() => select(tab)}
        onKeyDown={onActivateKey(() => select(tab))}
        onAuxClick={(event) => {
          if (event.button === 1) onCloseTab(tab);
        }}
        onContextMenu={active ? undefined : (event) => event.preventDefault()}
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
        {tab.isDirty && tab.requestId != null && <span title="Unsaved changes" aria-label="Unsaved changes" className="size-1.5 shrink-0 rounded-full bg-accent" />}
        <CloseButton title={tab.title} visible={active} onPress={() => onCloseTab(tab)} />
      </div>
    );
    return active ? (
      <AppContextMenuArea key={tab.id} items={tabMenuItems(index, shown.length)} onAction={onMenu(tab, index)}>
        {element}
      </AppContextMenuArea>
    ) : (
      element
    );
  };

  return (
    <div className="relative flex min-h-12 items-end">
      <div ref={rowRef} role="tablist" aria-label="Open tabs" className="flex min-w-0 flex-1 items-end gap-0.5 overflow-x-auto [scrollbar-width:none] [&::-webkit-scrollbar]:hidden">
        {extraTab && (
          <AppContextMenuArea items={extraTab.isDisabled ? [] : [{ key: "close", label: "Close" }]} onAction={() => extraTab.onClose()}>
            <div
              role="tab"
              aria-selected={extraTab.isActive}
              aria-disabled={extraTab.isDisabled ? true : undefined}
              tabIndex={extraTab.isDisabled ? -1 : 0}
              data-app-context-menu=""
              data-tab-id={extraTab.id}
              className={cx(tabClass(extraTab.isActive), extraTab.isDisabled && "cursor-not-allowed opacity-60")}
              onClick={extraTab.isDisabled ? undefined : extraTab.onSelect}
              onKeyDown={extraTab.isDisabled ? undefined : onActivateKey(extraTab.onSelect)}
            >
              <span className="min-w-0 truncate">{extraTab.title}</span>
              {extraTab.badge && <span className="shrink-0 rounded bg-pm-bg-3 px-1 text-[10px]">{extraTab.badge}</span>}
              {!extraTab.isDisabled && <CloseButton title={extraTab.title} visible={extraTab.isActive} onPress={extraTab.onClose} />}
            </div>
          </AppContextMenuArea>
        )}
        {shown.map(renderTab)}
      </div>
      <div aria-hidden className="pointer-events-none absolute inset-y-0 right-0 w-8 bg-gradient-to-l from-pm-bg to-transparent" />
    </div>
  );
}
