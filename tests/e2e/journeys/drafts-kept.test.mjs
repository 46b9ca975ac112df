// What a member types stays theirs: text typed while a save is on its way stays unsaved (also in
// a request just created from the tree), and an unsaved draft stays with its tab when another
// project comes into view and when its request is dragged into another project.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  mark,
  openSeededRequest,
  rest,
  rowOf,
  seedWorkspace,
  serviceRequest,
  startOrigin,
  tabNamed,
  treeRow,
  typeUrl,
  urlShown,
} from "./workspace.mjs";

const unsavedShown = (app) => app.js("return Boolean(document.querySelector('[title=\"Unsaved changes\"]'))");
const slowNext = (operation) => service.control("POST", "/faults", { operation, count: 1, delay_ms: 2500 });

/** Puts the caret at the end of the URL and types there, as a user does. */
async function typeAtUrlEnd({ user }, text) {
  await user.click({ label: "URL" });
  await user.press("End");
  await user.type(text);
}

journey(
  "text typed while a save runs stays unsaved, in a saved request and in a new one",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      await openSeededRequest(ctx, origin.url);

      await typeUrl(ctx, `${origin.url}/users?page=2`);
      await slowNext("updateRequest");
      await user.click({ button: "Save" });
      await app.waitForText("Saving");
      await typeAtUrlEnd(ctx, "&size=5");
      await until(async () => (await urlShown(app)) === `${origin.url}/users?page=2&size=5`, {
        what: "the text typed during the save",
        state: async () => `shown: ${await urlShown(app)}`,
      });
      await app.waitForText("Request saved", 20_000);
      assert.equal(
        (await serviceRequest(token, seed.workspaceId, seed.requestId))?.url,
        `${origin.url}/users?page=2`,
        `the sent draft was saved (shown: ${await urlShown(app)})`,
      );
      // The tree is fetched again after the save; the typed text outlives it, still unsaved.
      await until(async () => (await urlShown(app)) === `${origin.url}/users?page=2&size=5`, {
        what: "the text typed during the save",
        state: async () => `shown: ${await urlShown(app)}`,
      });
      assert.equal(await unsavedShown(app), true, "the text typed during the save is not marked saved");

      // A new request from the folder's menu, typed into at once.
      await slowNext("createRequest");
      await user.click(
        await mark(app, "folder-more", `return ${rowOf("Users")}?.querySelector('[aria-label="More actions"]')`),
      );
      await user.click(
        await mark(
          app,
          "new-request",
          `return [...document.querySelectorAll('[role="option"]')].find((o) => o.textContent.startsWith("New Request"))`,
        ),
      );
      await app.waitFor(
        `return document.querySelector('[aria-label="Request name"]')?.value === "Users"`,
        "the new request's tab",
      );
      await user.click({ label: "URL" });
      await user.type(`${origin.url}/typed-at-once`);
      const created = await until(
        async () => {
          const tree = await rest(token, "GET", `/workspaces/${seed.workspaceId}`);
          const folder = (tree.workspace ?? tree).projects[0].folders.find((f) => Number(f.id) === seed.folderId);
          return folder.requests.find((r) => r.name === "Users");
        },
        { what: "the new request on the service" },
      );
      assert.equal(created.url ?? "", "", "the new request was created empty");
      await app.waitFor(
        `return document.querySelector('[data-tab-id] [title="Unsaved draft"]') === null`,
        "the new tab bound to its saved request",
        20_000,
      );
      await until(async () => (await urlShown(app)) === `${origin.url}/typed-at-once`, {
        what: "the URL typed at once",
        state: async () => `shown: ${await urlShown(app)}`,
      });
      assert.equal(await unsavedShown(app), true, "what was typed into the new request is still unsaved");
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);

journey(
  "an unsaved draft stays with its tab across projects in view and a move into another project",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      const billing = await rest(token, "POST", `/workspace/${seed.workspaceId}/projects`, {
        name: "Billing API",
        color: "#10b981",
      });
      const invoices = await rest(token, "POST", `/project/${billing.id}/folders`, { name: "Invoices" });
      await openSeededRequest(ctx, origin.url, "Get user");
      const draft = `${origin.url}/users/1?draft=kept`;
      await typeUrl(ctx, draft);

      // Another project in view, then back.
      await treeRow(app, "Billing API");
      await user.click({ text: "Billing API" });
      await app.waitFor(
        "return ![...document.querySelectorAll('[data-tab-id]')].some((t) => t.textContent.includes('Get user'))",
        "Billing API's own tabs",
      );
      await user.click({ text: "Accounts API" });
      await user.click(await tabNamed(app, "Get user"));
      await until(async () => (await urlShown(app)) === draft, {
        what: "the draft back in its tab",
        state: async () => `shown: ${await urlShown(app)}`,
      });
      assert.equal(await unsavedShown(app), true, "the draft is still unsaved");

      // Dragged into a folder of the other project.
      await user.click({ text: "Billing API" });
      await treeRow(app, "Invoices");
      await user.click({ text: "Accounts API" });
      await user.click(await tabNamed(app, "Get user"));
      await user.drag(
        await mark(app, "drag-source", `return ${rowOf("Get user")}?.querySelector('.pm-tree-drag-handle')`),
        await mark(app, "drop-target", `return ${rowOf("Invoices")}`),
      );
      await until(
        async () => (await serviceRequest(token, seed.workspaceId, seed.getUserId))?.folderId === Number(invoices.id),
        { what: "the request in Invoices on the service" },
      );
      await treeRow(app, "Get user");
      await user.click({ text: "Get user" });
      await until(async () => (await urlShown(app)) === draft, {
        what: "the draft after the move",
        state: async () => `shown: ${await urlShown(app)}`,
      });
      assert.equal(await unsavedShown(app), true, "the moved draft is still unsaved");
      assert.equal(
        (await serviceRequest(token, seed.workspaceId, seed.getUserId))?.url,
        `${origin.url}/users/1`,
        "nothing was saved on the way",
      );
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
