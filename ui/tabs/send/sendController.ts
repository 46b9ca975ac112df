// The send state machine of the workspace window, apart from React: one send in flight at a
// time, Cancel, and the display state shown for the active tab, mirrored into the tab's entry
// of the display store. A tab may be left while its send runs: the outcome is written under
// that tab's key (as the tab then stands, so a first save meanwhile is followed) and shown when
// the tab is active again. Keys name the member whose tab it is: an outcome arriving after the
// member has gone is kept under that member's key.
import { createStore } from "zustand/vanilla";
import {
  describeSendError,
  isAbortError,
  type ResponseDisplayEntry,
  type StoredFailedRequest,
  type TransportRequest,
} from "../../foundation";
import type { Environment, KeyValueRow, ResponseSnapshot } from "../../request";
import { responseDisplayKey } from "../display";
import type { OpenTab } from "../store";
import { assembleSend } from "./assembleSend";

/** What the response panel shows for the active tab. */
export interface ShownState {
  response: ResponseSnapshot | null;
  errorMessage: string | null;
  failedRequest: StoredFailedRequest | null;
  cancelled: boolean;
}

export interface SendState extends ShownState {
  isSending: boolean;
  sendingTabId: string | null;
}

export interface DisplayStore {
  getEntry: (key: string) => ResponseDisplayEntry | undefined;
  setEntry: (key: string, patch: Partial<ResponseDisplayEntry>) => void;
  touchEntry: (key: string) => void;
}

export interface SendControllerDeps {
  /** The active tab of the tab store at the moment of the call. */
  activeTab: () => OpenTab | undefined;
  /** The tab of that id as it now stands, if it is still open. */
  findTab: (tabId: string) => OpenTab | undefined;
  /** The enabled variables of the project in view. */
  envs: () => ReadonlyArray<Pick<Environment, "name" | "value">>;
  display: () => DisplayStore;
  /** The member whose tabs are open (their id), or null while no member is known. */
  owner: () => string | null;
  transport: (request: TransportRequest, signal: AbortSignal) => Promise<ResponseSnapshot>;
  attachRememberedPaths: (requestId: number | undefined, fields: KeyValueRow[]) => KeyValueRow[];
}

export const noShownState = (): ShownState => ({
  response: null,
  errorMessage: null,
  failedRequest: null,
  cancelled: false,
});

const shownFrom = (entry: ResponseDisplayEntry | undefined): ShownState => ({
  response: entry?.response ?? null,
  errorMessage: entry?.errorMessage ?? null,
  failedRequest: entry?.failedRequest ?? null,
  cancelled: entry?.cancelled === true,
});

export function createSendController(deps: SendControllerDeps) {
  const store = createStore<SendState>()(() => ({ ...noShownState(), isSending: false, sendingTabId: null }));
  // Outside the rendered state: the running send's abort handle and the tab it sends.
  let running: { controller: AbortController; tabId: string } | null = null;
  // True from a reset until a tab's state is shown again.
  let detached = false;

  const set = (patch: Partial<SendState>) => store.setState(patch);
  const isActive = (tabId: string) => deps.activeTab()?.id === tabId;
  const keyOf = (tab: OpenTab, owner: string | null) => responseDisplayKey(deps.findTab(tab.id) ?? tab, owner);
  const shownKey = (tab: OpenTab) => responseDisplayKey(tab, deps.owner());

  const finish = (controller: AbortController) => {
    if (running?.controller !== controller) return;
    running = null;
    set({ isSending: false, sendingTabId: null });
  };

  async function send(): Promise<void> {
    const tab = deps.activeTab();
    if (!tab?.request || tab.exampleId != null) return;
    if (running?.tabId === tab.id) return;
    running?.controller.abort();

    const owner = deps.owner();
    const writeEntry = (patch: Partial<ResponseDisplayEntry>) => deps.display().setEntry(keyOf(tab, owner), patch);
    const failWith = (message: string, failedRequest: StoredFailedRequest) => {
      // One write: the failed request is stored together with its outcome.
      writeEntry({ response: null, errorMessage: message, failedRequest, cancelled: false });
      if (isActive(tab.id)) set({ errorMessage: message, failedRequest, response: null, cancelled: false });
    };
    const endCancelled = () => {
      writeEntry({ response: null, errorMessage: null, cancelled: true });
      if (isActive(tab.id)) set({ response: null, errorMessage: null, cancelled: true });
    };

    const controller = new AbortController();
    running = { controller, tabId: tab.id };
    detached = false;
    set({ isSending: true, sendingTabId: tab.id, ...noShownState() });
    deps.display().setEntry(responseDisplayKey(tab, owner), noShownState());

    const assembled = assembleSend(tab.request, deps.envs(), (fields) =>
      deps.attachRememberedPaths(tab.requestId, fields),
    );
    if (!assembled.ok) {
      failWith(assembled.message, assembled.failedRequest);
      finish(controller);
      return;
    }
    const { failedRequest } = assembled;
    writeEntry({ failedRequest });
    if (isActive(tab.id)) set({ failedRequest });

    try {
      const response = await deps.transport(assembled.request, controller.signal);
      if (controller.signal.aborted) return;
      writeEntry({ response, errorMessage: null, cancelled: false });
      if (isActive(tab.id)) set({ response, errorMessage: null, cancelled: false });
    } catch (error) {
      const message = error instanceof Error ? error.message : typeof error === "string" ? error : "";
      if (controller.signal.aborted || isAbortError(error) || message.includes("RequestCancelled")) endCancelled();
      else failWith(describeSendError(error), failedRequest);
    } finally {
      finish(controller);
    }
  }

  function cancel(): void {
    running?.controller.abort();
    running = null;
    set({ isSending: false, sendingTabId: null, response: null, errorMessage: null, cancelled: true });
    const tab = deps.activeTab();
    if (tab)
      deps.display().setEntry(shownKey(tab), {
        response: null,
        errorMessage: null,
        failedRequest: store.getState().failedRequest,
        cancelled: true,
      });
  }

  /**
   * The tab's stored state shown (touching its entry), or nothing shown for no tab. An example
   * tab's own edit is shown whole, not the stored copy.
   */
  function restore(tab: OpenTab | null | undefined): void {
    detached = false;
    if (!tab) return set(noShownState());
    const key = shownKey(tab);
    const entry = deps.display().getEntry(key);
    if (entry) deps.display().touchEntry(key);
    const edit = tab.exampleId != null ? tab.exampleResponseEdit : undefined;
    set(edit ? { ...noShownState(), response: edit } : shownFrom(entry));
  }

  /** The shown state written under a tab's key, unless the entry already holds it. */
  function writeShown(tab: OpenTab): void {
    // After a reset the shown state belongs to no tab: it must not wipe the last tab's entry.
    if (detached) return;
    const key = shownKey(tab);
    const current = shownFrom(deps.display().getEntry(key));
    const shown = shownOf(store.getState());
    if (sameShown(current, shown)) return;
    deps.display().setEntry(key, shown);
  }

  function setShown(patch: Partial<ShownState>): void {
    detached = false;
    set(patch);
  }

  /** Workspace change: nothing shown, the running send ended; every tab's entry stays. */
  function reset(): void {
    const was = running;
    running = null;
    was?.controller.abort();
    detached = true;
    set({ response: null, errorMessage: null, cancelled: false, isSending: false, sendingTabId: null });
  }

  return {
    getState: store.getState,
    subscribe: store.subscribe,
    send,
    cancel,
    restore,
    writeShown,
    setShown,
    reset,
  };
}

export type SendController = ReturnType<typeof createSendController>;

export const shownOf = (s: ShownState): ShownState => ({
  response: s.response,
  errorMessage: s.errorMessage,
  failedRequest: s.failedRequest,
  cancelled: s.cancelled,
});

function sameShown(a: ShownState, b: ShownState): boolean {
  return (
    a.errorMessage === b.errorMessage &&
    a.cancelled === b.cancelled &&
    JSON.stringify(a.failedRequest) === JSON.stringify(b.failedRequest) &&
    sameResponse(a.response, b.response)
  );
}

// The bodies compared as they are: printing a body of tens of megabytes to compare it would hold
// the window after each answer.
function sameResponse(a: ResponseSnapshot | null, b: ResponseSnapshot | null): boolean {
  if (a === b) return true;
  if (!a || !b || a.body !== b.body) return false;
  return JSON.stringify({ ...a, body: "" }) === JSON.stringify({ ...b, body: "" });
}
