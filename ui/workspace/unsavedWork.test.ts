import { hasUnsavedVariables } from "../environments";
import { TabStore, type OpenTab } from "../tabs";
import { saveUnsavedWork } from "./unsavedWork";

vi.mock("../environments", async (actual) => ({ ...(await actual<object>()), hasUnsavedVariables: vi.fn() }));
const variablesUnsaved = (unsaved: boolean) => vi.mocked(hasUnsavedVariables).mockReturnValue(unsaved);

// Saving before logging out: every visible unsaved tab, then the panel's variables; the answer
// is true only when nothing unsaved is left.

const dirty = (id: string, patch: Partial<OpenTab> = {}): OpenTab => ({ id, title: id, isDirty: true, ...patch });

beforeEach(() => {
  TabStore.setState({ tabs: [] });
  variablesUnsaved(false);
});

const markSaved = (tab: OpenTab) =>
  TabStore.setState((s) => ({ tabs: s.tabs.map((t) => (t.id === tab.id ? { ...t, isDirty: false } : t)) }));

test("visible unsaved tabs are saved in order, hidden and clean ones are not; a failed save stops", async () => {
  TabStore.setState({
    tabs: [dirty("a"), { id: "b", title: "b", isDirty: false }, dirty("c", { isHidden: true }), dirty("d")],
  });
  const saved: string[] = [];
  const saveTab = async (tab: OpenTab) => (saved.push(tab.id), markSaved(tab), true);
  expect(await saveUnsavedWork({ saveTab, saveVariables: null })).toBe(true);
  expect(saved).toEqual(["a", "d"]);

  TabStore.setState({ tabs: [dirty("a"), dirty("d")] });
  saved.length = 0;
  expect(await saveUnsavedWork({ saveTab: async (tab) => (saved.push(tab.id), false), saveVariables: null })).toBe(
    false,
  );
  expect(saved).toEqual(["a"]);
});

test.each<[string, (() => Promise<boolean>) | null, boolean]>([
  ["the panel saves them", async () => (variablesUnsaved(false), true), true],
  ["the panel's save fails", async () => false, false],
  ["no panel can save them", null, false],
])("unsaved variables: %s", async (_name, saveVariables, answer) => {
  variablesUnsaved(true);
  expect(await saveUnsavedWork({ saveTab: async () => true, saveVariables })).toBe(answer);
});
