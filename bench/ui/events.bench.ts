// Applying channel events to a cached tree of 5,000 requests: the time of one event, as the
// member's window applies it. Target: under 1 ms per event (median).
import { createQueryClient, normalizeWorkspaceTree, workspaceTreeKey, type WorkspaceTree } from "../../ui/service";
import { applyWorkspaceEvent } from "../../ui/sync";

const PROJECTS = 5;
const FOLDERS_PER_PROJECT = 10;
const REQUESTS_PER_FOLDER = 100;
const EVENTS = 1000;

function bigTree(): WorkspaceTree {
  let requestId = 1;
  const projects = Array.from({ length: PROJECTS }, (_, p) => ({
    id: p + 1,
    name: `Project ${p}`,
    environments: [{ id: p + 1, name: "base", value: "https://api.test" }],
    folders: Array.from({ length: FOLDERS_PER_PROJECT }, (_, f) => {
      const folderId = 100 + p * FOLDERS_PER_PROJECT + f;
      return {
        id: folderId,
        name: `Folder ${folderId}`,
        children: [{ id: 10_000 + folderId, name: "Nested", requests: [], children: [] }],
        requests: Array.from({ length: REQUESTS_PER_FOLDER }, (_, r) => {
          const id = requestId++;
          return {
            id,
            folder_id: folderId,
            order: r,
            name: `Request ${id}`,
            method: "POST",
            url: "{{base}}/items/" + id,
            params: '[{"key":"page","value":"1"}]',
            headers: '[{"key":"Accept","value":"application/json"}]',
            body_type: "json",
            body: '{"name":"item","count":3}',
            auth_type: "bearer_token",
            auth: '{"token":"t"}',
            examples: id % 10 === 0 ? [{ id: id * 10, name: "OK", status: "200", response: '{"ok":true}' }] : [],
          };
        }),
      };
    }),
  }));
  return normalizeWorkspaceTree({ id: 1, name: "Bench", slug: "bench", projects });
}

const folderOf = (requestId: number) => 100 + Math.floor((requestId - 1) / REQUESTS_PER_FOLDER);

// A mix like a busy team's: edits, new requests, reorders, examples, renames, variables, deletions.
function event(i: number): [string, unknown] {
  const requestId = 1 + ((i * 37) % (PROJECTS * FOLDERS_PER_PROJECT * REQUESTS_PER_FOLDER));
  const folderId = folderOf(requestId);
  switch (i % 8) {
    case 0:
    case 1:
      return [
        "request.updated",
        { request: { id: requestId, folder_id: folderId, name: `Edited ${i}`, url: "{{base}}/edited" } },
      ];
    case 2:
      return [
        "request.created",
        { request: { id: 100_000 + i, folder_id: folderId, order: 50, name: `New ${i}`, method: "GET", url: "u" } },
      ];
    case 3: {
      const ids = Array.from(
        { length: REQUESTS_PER_FOLDER },
        (_, r) => (folderId - 100) * REQUESTS_PER_FOLDER + r + 1,
      ).reverse();
      return ["requests.reordered", { reorder: { folder_id: folderId, order: ids } }];
    }
    case 4:
      return [
        "example.updated",
        {
          example: {
            id: Math.max(1, Math.floor(requestId / 10)) * 100,
            request_id: Math.max(1, Math.floor(requestId / 10)) * 10,
            name: `Example ${i}`,
          },
        },
      ];
    case 5:
      return ["folder.updated", { folder: { id: folderId, name: `Renamed ${i}` } }];
    case 6:
      return [
        "environment.updated",
        { environment: { id: 1 + (i % PROJECTS), project_id: 1 + (i % PROJECTS), name: "base", value: `v${i}` } },
      ];
    default:
      return [
        "request.deleted",
        { request: { id: 100_000 + i - 5, folder_id: folderId }, request_id: 100_000 + i - 5, folder_id: folderId },
      ];
  }
}

const percentile = (sorted: number[], p: number) =>
  sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))]!;

test("1,000 channel events on a cached tree of 5,000 requests", () => {
  const cache = createQueryClient();
  cache.setQueryData(workspaceTreeKey(1), bigTree());
  for (let i = 0; i < 50; i++) applyWorkspaceEvent(cache, 1, ...event(i)); // warm-up
  const times: number[] = [];
  const byEvent = new Map<string, number[]>();
  for (let i = 0; i < EVENTS; i++) {
    const [name, payload] = event(i);
    const start = performance.now();
    applyWorkspaceEvent(cache, 1, name, payload);
    const took = performance.now() - start;
    times.push(took);
    byEvent.set(name, [...(byEvent.get(name) ?? []), took]);
  }
  const sorted = [...times].sort((a, b) => a - b);
  const requests = cache
    .getQueryData<WorkspaceTree>(workspaceTreeKey(1))!
    .projects.flatMap((p) => p.folders)
    .reduce((n, f) => n + f.requests.length, 0);
  console.log(
    `channel events on ${requests} cached requests: median ${percentile(sorted, 50).toFixed(3)} ms, p95 ${percentile(sorted, 95).toFixed(3)} ms, worst ${sorted.at(-1)!.toFixed(3)} ms per event (target: median under 1 ms)`,
  );
  for (const [name, list] of byEvent)
    console.log(
      `  ${name}: median ${percentile(
        list.sort((a, b) => a - b),
        50,
      ).toFixed(3)} ms`,
    );
  expect(times).toHaveLength(EVENTS);
});
