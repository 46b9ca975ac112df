// Typed wrappers for the shell plugins the interface uses. Each decides between the shell and
// the browser by itself: outside the shell it falls back to the browser's own means, or fails
// with NO_SHELL_MESSAGE where a browser has nothing to offer.
import {
  NO_SHELL_MESSAGE,
  createChannel,
  invoke,
  isDesktopShell,
  listen,
  pluginCommand,
  type Unlisten,
} from "./bridge";

/** The label of the program's only window. */
export const MAIN_WINDOW = "main";

/** Shell events the interface listens to. */
export const SHELL_EVENTS = {
  /** The window's close button, or an exit without a code; the page may prevent it. */
  closeRequested: "quvo://close-requested",
  /** Files dragged over or dropped onto the window. */
  dragDrop: "quvo://drag-drop",
  /** The request log's appends stopped, or started again, reaching the disk. */
  storage: "quvo://storage",
} as const;

/** What the shell says when the request log's appends stop or start reaching the disk. */
export interface StorageOutcomeEvent {
  store: "requestLog";
  stored: boolean;
  error: string | null;
}

/** Listens to the shell's storage outcomes; outside the shell nothing is registered. */
export function onStorageOutcome(handler: (event: StorageOutcomeEvent) => void): Promise<Unlisten> {
  return listen<StorageOutcomeEvent>(SHELL_EVENTS.storage, handler);
}

function noShell(): never {
  throw new Error(NO_SHELL_MESSAGE);
}

const plugin = <T>(name: string, command: string, args: Record<string, unknown> = {}) =>
  invoke<T>(pluginCommand(name, command), args);

export const appPlugin = {
  /** The program's version, or null in a browser. */
  async version(): Promise<string | null> {
    if (!isDesktopShell()) return null;
    return plugin<string>("app", "version");
  },
};

/** The parent directory of a path, by text (used outside the shell and as the rule it follows). */
export function parentDirectory(path: string): string {
  const trimmed = path.replace(/\/+$/, "");
  const cut = trimmed.lastIndexOf("/");
  if (cut < 0) return ".";
  return cut === 0 ? "/" : trimmed.slice(0, cut);
}

export const pathPlugin = {
  async dirname(path: string): Promise<string> {
    if (!isDesktopShell()) return parentDirectory(path);
    return plugin<string>("path", "dirname", { path });
  },
  /** The user's Downloads folder. */
  async downloadDir(): Promise<string> {
    if (!isDesktopShell()) noShell();
    return plugin<string>("path", "resolve_directory", { directory: "download" });
  },
  /** The parts joined into one path, by the shell's rules. */
  async join(...paths: string[]): Promise<string> {
    if (!isDesktopShell()) noShell();
    return plugin<string>("path", "join", { paths });
  },
};

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface SaveDialogOptions {
  defaultPath?: string;
  filters?: DialogFilter[];
}

export interface OpenDialogOptions {
  defaultPath?: string;
  filters?: DialogFilter[];
  multiple?: boolean;
  directory?: boolean;
}

export const dialogPlugin = {
  /** The chosen path, or null when the dialog was dismissed. */
  async save(options: SaveDialogOptions = {}): Promise<string | null> {
    if (!isDesktopShell()) noShell();
    const path = await plugin<unknown>("dialog", "save", { ...options });
    return typeof path === "string" && path ? path : null;
  },
  /** The chosen paths (none when dismissed). */
  async open(options: OpenDialogOptions = {}): Promise<string[]> {
    if (!isDesktopShell()) noShell();
    const chosen = await plugin<unknown>("dialog", "open", { ...options });
    if (typeof chosen === "string") return chosen ? [chosen] : [];
    return Array.isArray(chosen) ? chosen.filter((p): p is string => typeof p === "string" && p !== "") : [];
  },
};

export const fsPlugin = {
  async writeTextFile(path: string, contents: string): Promise<void> {
    if (!isDesktopShell()) noShell();
    await plugin("fs", "write_text_file", { path, contents });
  },
  async readTextFile(path: string): Promise<string> {
    if (!isDesktopShell()) noShell();
    const text = await plugin<unknown>("fs", "read_text_file", { path });
    return typeof text === "string" ? text : "";
  },
};

/** Opens an address in a new browsing context that cannot reach back into this page. */
function openInBrowser(url: string): void {
  window.open(url, "_blank", "noopener,noreferrer");
}

export const openerPlugin = {
  async openPath(path: string): Promise<void> {
    if (!isDesktopShell()) noShell();
    await plugin("opener", "open_path", { path });
  },
  /** The file manager opens with the item selected. */
  async revealItemInDir(path: string): Promise<void> {
    if (!isDesktopShell()) noShell();
    await plugin("opener", "reveal_item_in_dir", { path });
  },
};

export const shellPlugin = {
  /** A web address, opened by the system's default browser. */
  async open(url: string): Promise<void> {
    if (!isDesktopShell()) return openInBrowser(url);
    await plugin("shell", "open", { url });
  },
};

export const processPlugin = {
  /** Ends the program with the code; in a browser the window is asked to close. */
  async exit(code = 0): Promise<void> {
    if (!isDesktopShell()) return window.close();
    await plugin("process", "exit", { code });
  },
  /** Starts the program again; in a browser the page reloads. */
  async restart(): Promise<void> {
    if (!isDesktopShell()) return window.location.reload();
    await plugin("process", "restart");
  },
};

/** What a close-request listener gets: it may keep the window open. */
export interface CloseRequestedEvent {
  preventDefault(): void;
  readonly defaultPrevented: boolean;
}

export const windowPlugin = {
  async close(): Promise<void> {
    if (!isDesktopShell()) return window.close();
    await plugin("window", "close", { label: MAIN_WINDOW });
  },
  async destroy(): Promise<void> {
    if (!isDesktopShell()) return window.close();
    await plugin("window", "destroy", { label: MAIN_WINDOW });
  },
  async setFocusable(value: boolean): Promise<void> {
    if (!isDesktopShell()) return;
    await plugin("window", "set_focusable", { label: MAIN_WINDOW, value });
  },
  /**
   * Listens to the window's close requests. A request the handler does not prevent is passed on
   * as the window's destroy command, as the shell expects of its page; the capability refuses
   * that command (the window goes when the process ends), so its refusal is dropped here.
   * Outside the shell nothing is registered.
   */
  async onCloseRequested(handler: (event: CloseRequestedEvent) => void | Promise<void>): Promise<Unlisten> {
    if (!isDesktopShell()) return () => {};
    return listen(SHELL_EVENTS.closeRequested, async () => {
      let prevented = false;
      const event: CloseRequestedEvent = {
        preventDefault: () => void (prevented = true),
        get defaultPrevented() {
          return prevented;
        },
      };
      await handler(event);
      if (!prevented) await windowPlugin.destroy().catch(() => undefined);
    });
  },
};

/** One step of a file drag over the window, with the local paths the shell found. */
export interface DragDropEvent {
  type: "enter" | "over" | "drop" | "leave";
  paths: string[];
  position?: { x: number; y: number };
}

export const webviewPlugin = {
  /** File drags over the window; outside the shell nothing is registered. */
  onDragDropEvent(handler: (event: DragDropEvent) => void): Promise<Unlisten> {
    return listen<DragDropEvent>(SHELL_EVENTS.dragDrop, handler);
  },
};

/** What the signed updater's check found: the new version and its release notes. */
export interface UpdateInfo {
  version: string;
  currentVersion?: string;
  date?: string | null;
  body?: string | null;
}

/** The signed updater's events while it downloads and installs, in this order. */
export type UpdaterEvent =
  | { event: "Started"; data: { contentLength?: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

function isUpdateInfo(value: unknown): value is UpdateInfo {
  return typeof value === "object" && value !== null && typeof (value as { version?: unknown }).version === "string";
}

export const updaterPlugin = {
  /** The newer version the build's release manifest offers, or null; outside the shell null. */
  async check(): Promise<UpdateInfo | null> {
    if (!isDesktopShell()) return null;
    const found = await plugin<unknown>("updater", "check");
    return isUpdateInfo(found) ? found : null;
  },
  /** Downloads the version the last check found, checks its signature and installs it. */
  async downloadAndInstall(onEvent: (event: UpdaterEvent) => void): Promise<void> {
    if (!isDesktopShell()) noShell();
    await plugin("updater", "download_and_install", { onEvent: createChannel<UpdaterEvent>(onEvent) });
  },
};
