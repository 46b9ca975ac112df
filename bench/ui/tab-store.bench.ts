// The tab store's cost per change and at start, outside the shell (local storage in memory):
// 50 open tabs, each request with a 48,000-character JSON body and a displayed response of the
// same size. A change edits one tab's body and saves the project's open tabs, as the tab
// controller does on every change; the display store writes its browser copy. At start the
// stored tabs are restored against the workspace tree and the browser copy is read. Two body
// shapes: one long string (few tokens) and a list of small records (many tokens to read).
import { normalizeWorkspaceTree } from "../../ui/service";
import {
  createResponseDisplay,
  createTabStore,
  readProjectTabs,
  responseDisplayKey,
  restoreProjectTabs,
  saveProjectTabs,
} from "../../ui/tabs";
import { memoryStorage } from "../../ui/tabs/testing";

const TABS = 50;
const BODY = 48_000;
const RUNS = 200;
const WORKSPACE = 1;
const PROJECT = 1;

/** JSON text of exactly `length` characters: one long string member. */
function stringBody(length: number, seed: number): string {
  const head = `{"seed":${seed},"items":"`;
  return head + "x".repeat(length - head.length - 2) + '"}';
}

/** JSON text of exactly `length` characters: a list of small records, as an API body holds. */
function recordsBody(length: number, seed: number): string {
  const items: string[] = [];
  let size = 40;
  for (let n = 0; size < length - 120; n++) {
    const item = `{"id":${n},"name":"item ${n}","price":${n}.50,"tags":["a","b"],"ok":true}`;
    items.push(item);
    size += item.length + 1;
  }
  const text = `{"seed":${seed},"items":[${items.join(",")}]}`;
  return text + " ".repeat(length - text.length);
}

const treeOf = (jsonBody: (length: number, seed: number) => string) =>
  normalizeWorkspaceTree({
    id: WORKSPACE,
    projects: [
      {
        id: PROJECT,
        folders: Array.from({ length: 5 }, (_, f) => ({
          id: 10 + f,
          requests: Array.from({ length: TABS / 5 }, (_, r) => {
            const id = 100 + f * 10 + r;
            return {
              id,
              name: `Request ${id}`,
              method: "POST",
              url: `http://api.test/${id}`,
              body_type: "json",
              body: jsonBody(BODY, id),
            };
          }),
        })),
      },
    ],
  });

function median(samples: number[]): number {
  const sorted = [...samples].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? (sorted[mid] as number) : ((sorted[mid - 1] as number) + (sorted[mid] as number)) / 2;
}
const p95 = (samples: number[]) => [...samples].sort((a, b) => a - b)[Math.floor(samples.length * 0.95)] as number;

function timed(run: (i: number) => void, runs = RUNS): number[] {
  const samples: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    run(i);
    samples.push(performance.now() - start);
  }
  return samples;
}

test.each([
  ["one long string", stringBody],
  ["a list of records", recordsBody],
])("tab store: 50 tabs with 48,000-character bodies holding %s", (shape, jsonBody) => {
  const tree = treeOf(jsonBody);
  const figures: Array<[string, number[], string]> = [];
  const localStorage = memoryStorage();
  // Every tab open, as restored from a stored record.
  saveProjectTabs(WORKSPACE, PROJECT, [], null, tree, localStorage);
  const stored = {
    tabs: tree.projects[0]!.folders.flatMap((f) =>
      f.requests.map((r) => ({ id: `t${String(r.id)}`, title: "", requestId: Number(r.id) })),
    ),
    activeTabId: null,
  };
  const tabs = createTabStore();
  const opened = restoreProjectTabs(tree, stored);
  tabs.getState().replaceTabs(opened.tabs, opened.tabs[0]?.id ?? null);
  expect(tabs.getState().tabs).toHaveLength(TABS);

  figures.push([
    `tab change (${shape}): edit one body, save the project's tabs`,
    timed((i) => {
      const tab = tabs.getState().tabs[i % TABS]!;
      tabs.getState().updateTabRequest(tab.id, { body: jsonBody(BODY, 1_000_000 + i) });
      const { tabs: now, activeTabId } = tabs.getState();
      saveProjectTabs(WORKSPACE, PROJECT, now, activeTabId, tree, localStorage);
    }),
    "target < 5 ms",
  ]);

  figures.push([
    `tabs at start (${shape}): read the record, restore 50 tabs against the tree`,
    timed(() => {
      const fresh = createTabStore();
      const entry = readProjectTabs(WORKSPACE, PROJECT, localStorage);
      const restored = restoreProjectTabs(tree, entry ?? { tabs: [], activeTabId: null });
      fresh.getState().replaceTabs(restored.tabs, restored.activeTabId);
      if (fresh.getState().tabs.length !== TABS) throw new Error("tabs were not restored");
    }, 50),
    "target < 30 ms",
  ]);

  // The displayed response of every tab, kept in the browser copy.
  const display = createResponseDisplay({ storage: localStorage });
  const response = (i: number) => ({
    status: 200,
    statusText: "OK",
    ok: true,
    timeMs: 12,
    sizeBytes: BODY,
    headers: { "content-type": "application/json" },
    body: jsonBody(BODY, i),
    contentType: "application/json",
  });
  for (const tab of tabs.getState().tabs)
    display.getState().setEntry(responseDisplayKey(tab), { response: response(0) });
  figures.push([
    `display change (${shape}): one tab's response, browser copy written`,
    timed((i) => {
      const tab = tabs.getState().tabs[i % TABS]!;
      display.getState().setEntry(responseDisplayKey(tab), { response: response(i) });
    }),
    "",
  ]);
  figures.push([
    `display at start (${shape}): read the browser copy of 50 entries`,
    timed(() => {
      const fresh = createResponseDisplay({ storage: localStorage });
      if (fresh.getState().order.length !== TABS) throw new Error("entries were not read");
    }, 50),
    "",
  ]);

  const lines = figures.map(
    ([what, samples, target]) =>
      `  ${what.padEnd(96)} median ${median(samples).toFixed(2).padStart(7)} ms  p95 ${p95(samples).toFixed(2).padStart(7)} ms  (${samples.length} runs)${target ? "  " + target : ""}`,
  );
  console.log(["tab store, 50 tabs x 48,000 characters:", ...lines].join("\n"));
});
