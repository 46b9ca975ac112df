// The sidebar keeps the member's own tree edits while the service is slow or the channel is down:
// a folder reordered again while its last order is still saving keeps the newest order, with the
// saving marks up until the newest save is answered; and a created project shows at once, also
// while realtime is down, and only once when its echo arrives.
import assert from "node:assert/strict";
import { journey, scaled, service, until } from "../harness.mjs";
import { enterSeededWorkspace, mark, rest, rowOf, startOrigin, treeRow } from "./workspace.mjs";

// The request ids of a folder as the sidebar draws them, top to bottom, with its saving mark.
const folderState = (folderId) => `(() => {
  const rows = [...document.querySelectorAll('[data-tree-drop^="request:"][data-tree-drop$=":${folderId}"]')];
  return {
    order: rows.map((row) => Number(row.getAttribute("data-tree-drop").split(":")[1])),
    saving: rows.some((row) => row.getAttribute("data-reorder-saving") === "true"),
  };
})()`;

/** Starts noting every state of the folder the sidebar shows, so a passing one is seen too. */
function recordFolder(app, folderId) {
  return app.js(`
    const read = () => ${folderState(folderId)};
    const seen = (window.__e2eFolderStates = [read()]);
    new MutationObserver(() => {
      const now = read();
      const last = seen[seen.length - 1];
      if (now.order.length && (now.order.join() !== last.order.join() || now.saving !== last.saving)) seen.push(now);
    }).observe(document.body, { subtree: true, childList: true, attributes: true });
    return true;`);
}

async function lastJournalSeq() {
  const { body } = await service.control("GET", "/journal");
  return Math.max(0, ...(body?.entries ?? []).map((e) => e.seq));
}

/** Drags a request's handle onto another request's row of its folder: a reorder. */
async function dragOnto({ app, user }, name, onto, step) {
  const handle = await mark(app, `reorder-${step}`, `return ${rowOf(name)}?.querySelector('.pm-tree-drag-handle')`);
  const target = await mark(app, `reorder-target-${step}`, `return ${rowOf(onto)}`);
  await user.drag(handle, target);
}

const projectRows = (app, name) =>
  app.js(
    `return [...document.querySelectorAll('.pm-tree-row-project')].filter((row) => row.textContent.includes(${JSON.stringify(name)})).length`,
  );

async function createProject({ app, user }, name) {
  await user.click({ label: "New project" });
  await app.waitForText("Pick a recognizable name");
  await user.press("ctrl+a");
  await user.type(name);
  await user.press("Return");
  await app.waitForText("Project created");
}

journey(
  "the sidebar keeps the newest order of a folder and shows a created project at once, channel or not",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const { token, seed } = await enterSeededWorkspace(ctx, origin);
      const third = await rest(token, "POST", `/folder/${seed.folderId}/requests`, {
        name: "Delete user",
        method: "DELETE",
        url: `${origin.url}/users/1`,
        params: [],
        headers: [],
        body_type: "none",
        body: "",
      });
      const [list, get, del] = [seed.requestId, seed.getUserId, Number(third.id)];
      await user.click({ text: "Accounts API" });
      await treeRow(app, "Users");
      await user.click({ text: "Users" });
      await treeRow(app, "Delete user");
      assert.deepEqual((await app.js(`return ${folderState(seed.folderId)}`)).order, [list, get, del]);

      // The first save is refused after a while; the second, sent while the first is under way, is held as long.
      const since = await lastJournalSeq();
      const hold = scaled(6000);
      await service.control("POST", "/faults", {
        operation: "saveRequestOrder",
        count: 1,
        delay_ms: hold,
        status: 500,
        message: "Order refused.",
      });
      await service.control("POST", "/faults", { operation: "saveRequestOrder", count: 2, delay_ms: hold });
      await recordFolder(app, seed.folderId);
      await dragOnto(ctx, "Delete user", "List users", 1);
      await app.waitFor(
        `return ${folderState(seed.folderId)}.order.join() === "${[del, list, get]}"`,
        "the first order",
      );
      await dragOnto(ctx, "Get user", "Delete user", 2);
      const newest = [get, del, list];
      await app.waitFor(`return ${folderState(seed.folderId)}.order.join() === "${newest}"`, "the newest order");

      const atFailure = await app.waitFor(
        `return document.body.innerText.includes("Order refused.") && ${folderState(seed.folderId)}`,
        "the refused first save's message",
        30_000,
      );
      assert.deepEqual(
        atFailure,
        { order: newest, saving: true },
        "when the first save fails, the newest order is still shown and saving",
      );
      await app.waitFor(`return !${folderState(seed.folderId)}.saving`, "the saving marks cleared", 30_000);
      const saves = (await service.calls(since)).filter((c) => c.operation === "saveRequestOrder");
      assert.deepEqual(
        saves.map((c) => c.status),
        [500, 200],
        "the saving marks stay until the newest save is answered",
      );
      const stored = await rest(token, "GET", `/workspaces/${seed.workspaceId}`);
      const users = (stored.workspace ?? stored).projects[0].folders.find((f) => Number(f.id) === seed.folderId);
      assert.deepEqual(
        [...users.requests].sort((a, b) => a.order - b.order || a.id - b.id).map((r) => Number(r.id)),
        newest,
      );
      // From the moment the newest order showed, the sidebar never drew another one.
      const states = await app.js("return window.__e2eFolderStates");
      const from = states.findIndex((s) => s.order.join() === newest.join());
      assert.deepEqual(
        states.slice(from).filter((s) => s.order.join() !== newest.join()),
        [],
        `the states the folder went through: ${JSON.stringify(states)}`,
      );

      // With the channel up, the project shows once, its echo arriving before or after the answer;
      // a later change on the channel says the echo has been taken in.
      await createProject(ctx, "Billing API");
      await treeRow(app, "Billing API");
      const held = await rest(token, "GET", `/workspaces/${seed.workspaceId}`);
      const billing = (held.workspace ?? held).projects.find((p) => p.name === "Billing API");
      await rest(token, "PATCH", `/workspace/${seed.workspaceId}/projects/${billing.id}`, { name: "Billing API v2" });
      await treeRow(app, "Billing API v2");
      assert.equal(await projectRows(app, "Billing API"), 1);

      // With the service's realtime endpoint refusing sockets, the project shows all the same.
      await service.control("POST", "/sockets/refuse", { refuse: true });
      await service.control("POST", "/sockets/drop");
      await until(async () => (await service.control("GET", "/health")).body.sockets === 0, {
        what: "no realtime socket open",
      });
      await createProject(ctx, "Orders API");
      await treeRow(app, "Orders API");
      assert.equal(await projectRows(app, "Orders API"), 1);
    } finally {
      await user.release().catch(() => undefined);
      await service.control("POST", "/sockets/refuse", { refuse: false }).catch(() => undefined);
      await service.control("DELETE", "/faults").catch(() => undefined);
      await origin.stop();
    }
  },
  { timeout: 240_000 },
);
