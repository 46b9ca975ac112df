// Unsaved rows of the Environments panel outlive a visit to a request tab: they come back as
// they were typed, the window's close asks about them by name while the panel is out of sight,
// and once saved they reach the service and the close asks nothing.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { isDeepStrictEqual, promisify } from "node:util";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  mark,
  openSeededRequest,
  seedWorkspace,
  serviceVariables,
  startOrigin,
} from "./workspace.mjs";

const run = promisify(execFile);
const ENV_TAB = { selector: '[data-tab-id="env-manager-tab"]' };
const ENV_QUESTION = "You have unsaved changes in the environment variables. Closing the app will discard them.";

/** What the panel shows: each row's name, value and unsaved mark, and the new row's name. */
const panelShown = (app) =>
  app.js(`
    const panel = document.querySelector('[data-environments-panel]');
    if (!panel) return null;
    const rows = [...panel.querySelectorAll('[data-variable-row]')].map((row) => ({
      name: row.querySelector('[aria-label="Variable name"]').value,
      value: row.querySelector('input[aria-label^="Value of"]').value,
      changed: row.hasAttribute('data-changed'),
    }));
    return { rows, newName: panel.querySelector('[aria-label="New variable name"]')?.value ?? null };`);

async function closeWindow(app) {
  await run("xdotool", ["windowactivate", "--sync", await app.window()]);
  await run("xdotool", ["key", "--clearmodifiers", "alt+F4"]);
}

journey(
  "unsaved variables stay across a request tab, are counted at close, and save",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      await openSeededRequest(ctx, origin.url);

      await user.click({ selector: '[data-tour="environments-btn"]' });
      await app.waitFor(
        "return document.querySelector('[data-variable-row=\"origin\"]') !== null",
        "the row of origin",
      );
      await user.click({ label: "Value of origin" });
      await user.press("End");
      await user.type("/v9");
      await user.click({ button: "Add variable" });
      await app.waitFor(
        "return document.activeElement?.getAttribute('aria-label') === 'New variable name'",
        "the new row's name",
      );
      await user.type("region");
      const typed = { rows: [{ name: "origin", value: `${origin.url}/v9`, changed: true }], newName: "region" };
      await until(async () => isDeepStrictEqual(await panelShown(app), typed), {
        what: "the typed rows",
        state: async () => JSON.stringify(await panelShown(app)),
      });

      // Over to the request's tab and back.
      await user.click(
        await mark(
          app,
          "request-tab",
          `return [...document.querySelectorAll('[data-tab-id]')].find((t) => t.textContent.includes("List users"))`,
        ),
      );
      await app.waitFor(
        "return !document.querySelector('[data-environments-panel]') && document.querySelector('[aria-label=\"Request name\"]')?.value === 'List users'",
        "the request's editor",
      );
      await user.click(ENV_TAB);
      await app.waitFor("return document.querySelector('[data-environments-panel]') !== null", "the panel again");
      assert.deepEqual(await panelShown(app), typed, "the unsaved rows came back as typed");

      // Out of sight, they still hold the window's close.
      await user.click(
        await mark(
          app,
          "request-tab",
          `return [...document.querySelectorAll('[data-tab-id]')].find((t) => t.textContent.includes("List users"))`,
        ),
      );
      await app.waitFor("return !document.querySelector('[data-environments-panel]')", "the panel out of sight");
      // The question names the variables, not tabs: no tab holds anything unsaved.
      await closeWindow(app);
      await app.waitForText(ENV_QUESTION);
      assert.ok(
        !(await app.js("return document.body.innerText.includes('in one or more tabs')")),
        "the question does not speak of tabs",
      );
      await user.click({ button: "Cancel" });
      await app.waitFor(
        `return !document.body.innerText.includes(${JSON.stringify(ENV_QUESTION)})`,
        "the question answered",
      );

      // Saved, they reach the service, and the close no longer asks.
      await user.click(ENV_TAB);
      await user.click(
        await mark(
          app,
          "panel-save",
          "return [...document.querySelectorAll('[data-environments-panel] header button')].find((b) => b.textContent.trim() === 'Save')",
        ),
      );
      await app.waitForText("Variables saved");
      await until(
        async () =>
          isDeepStrictEqual(await serviceVariables(token, seed.workspaceId, seed.projectId), {
            origin: `${origin.url}/v9`,
            region: "",
          }),
        {
          what: "the variables on the service",
          state: async () => JSON.stringify(await serviceVariables(token, seed.workspaceId, seed.projectId)),
        },
      );
      await app.waitFor(
        "return !document.querySelector('[data-environments-panel] [data-changed]') && !document.querySelector('[aria-label=\"New variable name\"]')",
        "the panel clean",
      );
      const exited = new Promise((done) => app.child.once("exit", (code) => done(code)));
      await closeWindow(app);
      assert.equal(await exited, 0, "the program ends without asking");
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
