// The open tabs in the order of the tab bar, and the active one, of the member signed in. Not
// persisted by itself: the tab controller saves and restores it per project.
import { create } from "zustand";
import {
  cloneDraft,
  draftsEqual,
  responseFieldsText,
  type ExampleRecord,
  type RequestDraft,
  type ResponseSnapshot,
} from "../../request";
import { closeTabIn, reorderIn } from "./closeRules";
import { isRequestTab, randomTabId, type EditorSubTab, type OpenTab } from "./openTab";
import { unsavedTabsOf } from "./unsavedChanges";

/** What a save sent: the draft (later typing stays unsaved) and the example response's baseline. */
export interface SavedOptions {
  exampleResponseBaseline?: string | null;
  savedDraft?: RequestDraft;
}

export type NewTab = Omit<OpenTab, "id" | "isDirty"> & { id?: string; isDirty?: boolean };

/** A member's tabs, drafts and all, and the workspace they were opened in. */
export interface MemberDesk {
  tabs: OpenTab[];
  activeTabId: string | null;
  workspaceId: number | string | null;
}

export interface TabStoreState extends MemberDesk {
  /** The member whose tabs these are (their id); null while no member is known. */
  owner: string | null;
  /**
   * The tabs become `owner`'s: the present member's are set aside in memory, and the ones set
   * aside for `owner` (if any) come back; no member ever finds another's.
   */
  claimTabs: (owner: string | null) => void;
  /** Some member's tabs set aside hold unsaved changes (the window's close asks about them too). */
  hasUnsavedAside: () => boolean;
  addTab: (tab: NewTab) => void;
  closeTab: (tabId: string) => void;
  setActiveTab: (tabId: string) => void;
  updateTabRequest: (tabId: string, patch: Partial<RequestDraft>) => void;
  replaceTabRequest: (tabId: string, draft: RequestDraft) => void;
  setTabSaved: (tabId: string, requestId: number, title: string, options?: SavedOptions) => void;
  setTabExampleResponse: (tabId: string, response: ResponseSnapshot | null) => void;
  setTabSourceExamples: (tabId: string, examples: ExampleRecord[]) => void;
  setTabTitle: (tabId: string, title: string) => void;
  setTabEditorSubTab: (tabId: string, pane: EditorSubTab) => void;
  getTabByRequestId: (requestId: number) => OpenTab | undefined;
  getTabByExampleId: (exampleId: number) => OpenTab | undefined;
  unhideTab: (tabId: string) => void;
  replaceTabs: (tabs: OpenTab[], activeTabId: string | null) => void;
  reorderTabs: (draggedId: string, targetId: string) => void;
  /** No tabs: a fresh start in a workspace (or in none). */
  reset: (workspaceId?: number | string | null) => void;
}

export function createTabStore() {
  return create<TabStoreState>()((set, get) => {
    const patchTab = (tabId: string, change: (tab: OpenTab) => OpenTab) =>
      set((s) => ({ tabs: s.tabs.map((t) => (t.id === tabId ? change(t) : t)) }));
    // Memory only: drafts are never stored, and a desk lasts while the window does.
    const setAside = new Map<string, MemberDesk>();
    return {
      tabs: [],
      activeTabId: null,
      workspaceId: null,
      owner: null,
      claimTabs: (owner) => {
        const { owner: present, tabs, activeTabId, workspaceId } = get();
        if (present === owner) return;
        if (present !== null) setAside.set(present, { tabs, activeTabId, workspaceId });
        const desk = owner === null ? undefined : setAside.get(owner);
        if (owner !== null) setAside.delete(owner);
        // Tabs opened while the signed-in member's profile was still loading are that member's.
        const adopted = present === null && !desk ? { tabs, activeTabId, workspaceId } : undefined;
        set({ owner, tabs: [], activeTabId: null, workspaceId: null, ...(desk ?? adopted) });
      },
      hasUnsavedAside: () => [...setAside.values()].some((desk) => unsavedTabsOf(desk.tabs).length > 0),
      addTab: (given) => {
        const id = given.id ?? randomTabId();
        if (get().tabs.some((t) => t.id === id)) return set({ activeTabId: id });
        const request = given.request ? cloneDraft(given.request) : undefined;
        const baseSource = given.baselineRequest ?? given.request;
        const baselineRequest = baseSource ? cloneDraft(baseSource) : undefined;
        const isDirty = given.isDirty ?? (request && baselineRequest ? !draftsEqual(request, baselineRequest) : false);
        const tab: OpenTab = { ...given, id, request, baselineRequest, isDirty };
        set((s) => ({ tabs: [...s.tabs, tab], activeTabId: id }));
      },
      closeTab: (tabId) => set((s) => closeTabIn(s, tabId)),
      setActiveTab: (tabId) => set({ activeTabId: tabId }),
      updateTabRequest: (tabId, patch) =>
        patchTab(tabId, (t) => {
          if (!t.request) return t;
          const request = { ...t.request, ...patch };
          return { ...t, request, isDirty: t.baselineRequest ? !draftsEqual(request, t.baselineRequest) : true };
        }),
      replaceTabRequest: (tabId, draft) =>
        patchTab(tabId, (t) => ({ ...t, request: draft, baselineRequest: cloneDraft(draft), isDirty: false })),
      setTabSaved: (tabId, requestId, title, options = {}) =>
        patchTab(tabId, (t) => {
          const saved = options.savedDraft ?? t.request;
          const next: OpenTab = {
            ...t,
            requestId,
            title,
            isDirty: saved != null && t.request != null && !draftsEqual(t.request, saved),
            baselineRequest: saved ? cloneDraft(saved) : t.baselineRequest,
          };
          if (options.exampleResponseBaseline === undefined) return next;
          next.baselineExampleResponse = options.exampleResponseBaseline;
          // An edit that is what was saved is no longer an edit; one typed since stays.
          if (t.exampleResponseEdit && responseFieldsText(t.exampleResponseEdit) === options.exampleResponseBaseline)
            delete next.exampleResponseEdit;
          return next;
        }),
      setTabExampleResponse: (tabId, response) =>
        patchTab(tabId, (t) => {
          const next = { ...t, exampleResponseEdit: response ?? undefined };
          if (!response) delete next.exampleResponseEdit;
          return next;
        }),
      setTabSourceExamples: (tabId, examples) => patchTab(tabId, (t) => ({ ...t, sourceExamples: examples })),
      setTabTitle: (tabId, title) => patchTab(tabId, (t) => ({ ...t, title })),
      setTabEditorSubTab: (tabId, pane) => patchTab(tabId, (t) => ({ ...t, editorSubTab: pane })),
      getTabByRequestId: (requestId) =>
        get().tabs.find((t) => isRequestTab(t) && Number(t.requestId) === Number(requestId)),
      getTabByExampleId: (exampleId) =>
        get().tabs.find((t) => t.exampleId != null && Number(t.exampleId) === Number(exampleId)),
      unhideTab: (tabId) => patchTab(tabId, (t) => ({ ...t, isHidden: false })),
      replaceTabs: (tabs, activeTabId) => set({ tabs, activeTabId }),
      reorderTabs: (draggedId, targetId) => set((s) => ({ tabs: reorderIn(s.tabs, draggedId, targetId) })),
      reset: (workspaceId = null) => set({ tabs: [], activeTabId: null, workspaceId }),
    };
  });
}

export const TabStore = createTabStore();

/** The visible tabs that hold unsaved changes; read once, without subscribing. */
export function unsavedTabs(): OpenTab[] {
  return unsavedTabsOf(TabStore.getState().tabs);
}

/** Some visible tab, open or set aside, holds unsaved changes; read once, without subscribing. */
export function hasUnsavedTabs(): boolean {
  return unsavedTabs().length > 0 || TabStore.getState().hasUnsavedAside();
}
