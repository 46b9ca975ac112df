// The one context menu of the whole interface: regions declare their items, the provider draws
// the menu at the pointer, kept inside the window, and runs an item's shortcut while open.
import {
  createContext,
  useCallback,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from "react";
import { createPortal } from "react-dom";
import { ListBox, ListBoxItem } from "react-aria-components";
import { cx } from "../kit";
import { isEditableOrInDialog, matchShortcutLabel } from "../keyboard/shortcuts";
import { clampMenuPosition } from "./clampMenuPosition";

export interface ContextMenuItem {
  key: string;
  label: string;
  shortcut?: string;
  danger?: boolean;
  disabled?: boolean;
}

export type ContextMenuAction = (key: string) => void;

export interface AppContextMenuApi {
  openAt(x: number, y: number, items: ContextMenuItem[], onAction: ContextMenuAction): void;
  close(): void;
}

interface OpenMenu {
  x: number;
  y: number;
  items: ContextMenuItem[];
  onAction: ContextMenuAction;
}

const ContextMenuContext = createContext<AppContextMenuApi | null>(null);

export function useAppContextMenu(): AppContextMenuApi {
  const api = useContext(ContextMenuContext);
  if (!api) throw new Error("useAppContextMenu must be used within AppContextMenuProvider");
  return api;
}

function ShortcutChips({ label }: { label: string }) {
  const parts = label
    .split("+")
    .map((p) => p.trim())
    .filter(Boolean);
  return (
    <span className="ml-auto flex shrink-0 items-center gap-1 pl-4 text-pm-dim">
      {parts.map((part, i) => (
        <kbd
          key={i}
          className="inline-flex h-5 min-w-5 items-center justify-center rounded border border-pm-border bg-pm-bg-3 px-1 font-sans text-[10px]"
        >
          {part}
        </kbd>
      ))}
    </span>
  );
}

export function AppContextMenuProvider({ children }: { children: ReactNode }) {
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const [position, setPosition] = useState<{ x: number; y: number } | null>(null);
  const surface = useRef<HTMLDivElement>(null);
  // Where the focus was before the menu took it; it goes back there when the menu closes.
  const returnFocus = useRef<HTMLElement | null>(null);

  const close = useCallback(() => setMenu(null), []);
  const openAt = useCallback<AppContextMenuApi["openAt"]>((x, y, items, onAction) => {
    if (items.length === 0) return;
    const active = document.activeElement;
    if (active instanceof HTMLElement && !surface.current?.contains(active)) returnFocus.current = active;
    setPosition(null);
    setMenu({ x, y, items, onAction });
  }, []);

  useEffect(() => {
    if (menu) return;
    const back = returnFocus.current;
    returnFocus.current = null;
    // Only when the menu still held the focus (a click elsewhere keeps where it went).
    const focus = document.activeElement;
    if (back?.isConnected && (focus === null || focus === document.body)) back.focus({ preventScroll: true });
  }, [menu]);

  const choose = useCallback(
    (open: OpenMenu, key: string) => {
      close();
      open.onAction(key);
    },
    [close],
  );

  // Measured once laid out and moved inside the window before it is shown. The list fills in
  // a render after the first, so any later change of size moves it again.
  useLayoutEffect(() => {
    const el = surface.current;
    if (!menu || !el) return;
    const place = () => {
      const { width, height } = el.getBoundingClientRect();
      const next = clampMenuPosition(menu.x, menu.y, width, height);
      setPosition((old) => (old && old.x === next.x && old.y === next.y ? old : next));
    };
    // The observer's first report arrives before the next paint, with the list filled in.
    if (typeof ResizeObserver === "undefined") return place();
    const observer = new ResizeObserver(place);
    observer.observe(el);
    return () => observer.disconnect();
  }, [menu]);

  useEffect(() => {
    if (!menu) return;
    const inside = (target: EventTarget | null) => target instanceof Node && !!surface.current?.contains(target);
    const onPointerDown = (event: PointerEvent) => {
      if (!inside(event.target)) close();
    };
    const onScroll = (event: Event) => {
      if (!inside(event.target)) close();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") {
        event.preventDefault();
        close();
        return;
      }
      if (event.repeat || isEditableOrInDialog(event.target)) return;
      const item = menu.items.find((i) => i.shortcut && !i.disabled && matchShortcutLabel(event, i.shortcut));
      if (!item) return;
      event.preventDefault();
      choose(menu, item.key);
    };
    document.addEventListener("pointerdown", onPointerDown, true);
    window.addEventListener("scroll", onScroll, true);
    window.addEventListener("resize", close);
    window.addEventListener("keydown", onKeyDown);
    return () => {
      document.removeEventListener("pointerdown", onPointerDown, true);
      window.removeEventListener("scroll", onScroll, true);
      window.removeEventListener("resize", close);
      window.removeEventListener("keydown", onKeyDown);
    };
  }, [menu, close, choose]);

  const api = useMemo(() => ({ openAt, close }), [openAt, close]);
  const disabledKeys = menu?.items.filter((i) => i.disabled).map((i) => i.key);

  return (
    <ContextMenuContext.Provider value={api}>
      {children}
      {menu &&
        createPortal(
          <div
            ref={surface}
            data-slot="context-menu"
            style={{
              position: "fixed",
              left: position?.x ?? menu.x,
              top: position?.y ?? menu.y,
              zIndex: 10000,
              // Transparent rather than hidden until placed, so the list can take the focus.
              opacity: position ? 1 : 0,
              pointerEvents: position ? undefined : "none",
            }}
            onContextMenu={(event) => {
              event.preventDefault();
              event.stopPropagation();
            }}
          >
            {/* The kit's list-box surface (border, radius, shadow); it takes the focus, so
                the arrow keys move through the items and Enter chooses one. */}
            <ListBox
              aria-label="Context menu"
              data-slot="listbox"
              autoFocus="first"
              shouldFocusWrap
              items={menu.items.map((item) => ({ ...item, id: item.key }))}
              disabledKeys={disabledKeys}
              onAction={(key) => choose(menu, String(key))}
              className="min-w-44 max-w-64 bg-default-100 px-1 py-2 outline-none"
            >
              {(item) => (
                <ListBoxItem
                  id={item.key}
                  textValue={item.label}
                  className={cx(
                    "flex cursor-default select-none items-center rounded-md px-2 py-1.5 text-[13px] outline-none data-disabled:opacity-50",
                    // Highlighted under the pointer and on keyboard focus; a menu opened by a
                    // right click shows no highlight until a key moves it.
                    item.danger
                      ? "text-danger data-hovered:bg-danger/15 data-focus-visible:bg-danger/15"
                      : "text-pm-text data-hovered:bg-default-200 data-focus-visible:bg-default-200",
                  )}
                >
                  <span className="min-w-0 truncate">{item.label}</span>
                  {item.shortcut && <ShortcutChips label={item.shortcut} />}
                </ListBoxItem>
              )}
            </ListBox>
          </div>,
          document.body,
        )}
    </ContextMenuContext.Provider>
  );
}

export interface ContextMenuRegionProps {
  items: ContextMenuItem[];
  onAction: ContextMenuAction;
  children: ReactNode;
}

/** Gives its children a context menu; the innermost region under the pointer wins. */
export function ContextMenuRegion({ items, onAction, children }: ContextMenuRegionProps) {
  const { openAt } = useAppContextMenu();
  if (items.length === 0) return <>{children}</>;
  return (
    <div
      data-app-context-menu=""
      style={{ display: "contents" }}
      onContextMenu={(event) => {
        if (isEditableOrInDialog(event.target)) return;
        event.preventDefault();
        event.stopPropagation();
        openAt(event.clientX, event.clientY, items, onAction);
      }}
    >
      {children}
    </div>
  );
}

/** The name other screens know the region by. */
export const AppContextMenuArea = ContextMenuRegion;
