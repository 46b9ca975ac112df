// Closing a tab: a request stays, hidden, while tabs of its examples are open.
import { isExampleTab, isRequestTab, type OpenTab } from "./openTab";

export interface TabsState {
  tabs: OpenTab[];
  activeTabId: string | null;
}

const sameRequest = (a: OpenTab, b: OpenTab) =>
  a.requestId != null && b.requestId != null && Number(a.requestId) === Number(b.requestId);

/**
 * A tab that may follow a closed one as the active tab: visible, and of the same project when
 * both know theirs (the store also keeps the tabs of projects out of view).
 */
export const mayFollow = (closed: OpenTab) => (tab: OpenTab) =>
  tab.isHidden !== true &&
  (closed.projectId == null || tab.projectId == null || Number(closed.projectId) === Number(tab.projectId));

export function closeTabIn(state: TabsState, tabId: string): TabsState {
  const index = state.tabs.findIndex((t) => t.id === tabId);
  const tab = state.tabs[index];
  if (!tab) return state;
  const wasActive = state.activeTabId === tabId;

  if (isRequestTab(tab)) {
    const examples = state.tabs.filter((t) => isExampleTab(t) && sameRequest(t, tab));
    if (examples.length > 0) {
      const tabs = state.tabs.map((t) => (t.id === tabId ? { ...t, isHidden: true } : t));
      return { tabs, activeTabId: wasActive ? (examples[0] as OpenTab).id : state.activeTabId };
    }
  }

  let tabs = state.tabs.filter((t) => t.id !== tabId);
  if (isExampleTab(tab) && !tabs.some((t) => isExampleTab(t) && sameRequest(t, tab))) {
    tabs = tabs.filter((t) => !(t.isHidden === true && isRequestTab(t) && sameRequest(t, tab)));
  }
  if (!wasActive) return { tabs, activeTabId: state.activeTabId };
  const follows = mayFollow(tab);
  const left = state.tabs
    .slice(0, index)
    .reverse()
    .find((t) => follows(t) && tabs.includes(t));
  const next = left ?? tabs.find(follows);
  return { tabs, activeTabId: next?.id ?? null };
}

/** The dragged tab lands at the target's former index. */
export function reorderIn(tabs: OpenTab[], draggedId: string, targetId: string): OpenTab[] {
  if (draggedId === targetId) return tabs;
  const from = tabs.findIndex((t) => t.id === draggedId);
  const to = tabs.findIndex((t) => t.id === targetId);
  if (from < 0 || to < 0) return tabs;
  const next = [...tabs];
  const [dragged] = next.splice(from, 1);
  next.splice(to, 0, dragged as OpenTab);
  return next;
}
