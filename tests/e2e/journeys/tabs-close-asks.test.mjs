// Unsaved work in tabs is treated alike by every way to save or close it: an edited example
// response shows the unsaved dot and Ctrl+S saves it; "Close all" asks about each unsaved tab in
// turn, showing the tab it asks about; deleting the project of the active tab leaves a tab of
// another project active, not a blank editor.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  mark,
  openSeededExample,
  rest,
  rowOf,
  seedListedExample,
  seedWorkspace,
  serviceRequest,
  startOrigin,
  tabNamed,
  tabTitles,
  treeRow,
  typeUrl,
} from "./workspace.mjs";

const QUESTION = "This request has unsaved changes. Save before closing?";
const editorName = (app) => app.js(`return document.querySelector('[aria-label="Request name"]')?.value ?? null`);
const dotOn = (app, title) =>
  app.js(
    `return Boolean([...document.querySelectorAll('[data-tab-id]')].find((t) => t.textContent.includes(${JSON.stringify(title)}))?.querySelector('[aria-label="Unsaved changes"]'))`,
  );
const editorShows = (app, name) =>
  until(async () => (await editorName(app)) === name, {
    what: `${name} in the editor`,
    state: async () => `editor: ${await editorName(app)}, tabs: ${JSON.stringify(await tabTitles(app))}`,
  });
const question = (app, what) =>
  app.waitFor(`return document.body.innerText.includes(${JSON.stringify(QUESTION)})`, what);

async function chooseFromMenu({ app, user }, name, label) {
  await user.click(
    await mark(
      app,
      name,
      `return [...document.querySelectorAll('[role="option"]')].find((o) => o.textContent.startsWith(${JSON.stringify(label)}))`,
    ),
  );
}

journey(
  "unsaved tabs are saved and asked about by every way, and a deleted project leaves a tab active",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      const example = await seedListedExample(token, seed, origin.url);
      const billing = await rest(token, "POST", `/workspace/${seed.workspaceId}/projects`, { name: "Billing" });
      const invoices = await rest(token, "POST", `/project/${billing.id}/folders`, { name: "Invoices" });
      await rest(token, "POST", `/folder/${invoices.id}/requests`, {
        name: "List invoices",
        method: "GET",
        url: `${origin.url}/invoices`,
        params: [],
        headers: [],
        body_type: "none",
        body: "",
      });

      // An edited example response: the tab shows the dot, and Ctrl+S saves it.
      await openSeededExample(ctx, origin.url, "Listed");
      await user.click(
        await mark(app, "status-404", `return document.querySelector('[aria-label="Set status 404 Not Found"]')`),
      );
      await until(() => dotOn(app, "Listed"), { what: "the unsaved dot on the example's tab" });
      await user.press("ctrl+s");
      await until(
        async () =>
          Number((await rest(token, "GET", `/request/${seed.requestId}/examples/${example.id}`))?.status) === 404,
        { what: "the status saved by Ctrl+S" },
      );
      await until(async () => !(await dotOn(app, "Listed")), { what: "the dot gone once saved" });

      // Two unsaved request tabs and "Close all": each is asked about, shown while it is.
      await user.click(await tabNamed(app, "List users"));
      await editorShows(app, "List users");
      await typeUrl(ctx, `${origin.url}/users?page=2`);
      await treeRow(app, "Get user");
      await user.click({ text: "Get user" });
      await editorShows(app, "Get user");
      await typeUrl(ctx, `${origin.url}/users/7`);
      await user.click(await tabNamed(app, "Get user"), { button: 3 });
      await chooseFromMenu(ctx, "close-all", "Close all");
      await question(app, "the question about the first unsaved tab");
      await editorShows(app, "List users");
      await user.click({ button: "Discard" });
      await question(app, "the question about the second unsaved tab");
      await editorShows(app, "Get user");
      await user.click({ button: "Save & Close" });
      await until(async () => (await tabTitles(app)).length === 0, {
        what: "every tab closed",
        state: async () => JSON.stringify(await tabTitles(app)),
      });
      assert.equal((await serviceRequest(token, seed.workspaceId, seed.getUserId))?.url, `${origin.url}/users/7`);
      assert.equal((await serviceRequest(token, seed.workspaceId, seed.requestId))?.url, `${origin.url}/users`);

      // A tab of another project, then the active tab's project deleted.
      await treeRow(app, "Billing");
      await user.click({ text: "Billing" });
      await treeRow(app, "Invoices");
      await user.click({ text: "Invoices" });
      await treeRow(app, "List invoices");
      await user.click({ text: "List invoices" });
      await editorShows(app, "List invoices");
      await user.click({ text: "Get user" });
      await editorShows(app, "Get user");
      await user.click(
        await mark(
          app,
          "project-more",
          `return ${rowOf("Accounts API")}?.querySelector('[aria-label="More actions"]')`,
        ),
      );
      await chooseFromMenu(ctx, "delete-project", "Delete");
      await app.waitFor("return Boolean(document.querySelector('[role=dialog]'))", "the delete confirmation");
      await user.click({ button: "Delete" });
      await app.waitFor(`return !${rowOf("Accounts API")}`, "the project gone from the tree");
      await editorShows(app, "List invoices");
      const left = await tabTitles(app);
      assert.ok(left.length === 1 && left[0].includes("List invoices"), `tabs left: ${JSON.stringify(left)}`);
    } finally {
      await origin.stop();
    }
  },
  { timeout: 200_000 },
);
