// Closing a tab with unsaved changes asks first: "Save & Close" saves to the service and closes
// the tab. Closing the window with another unsaved edit asks again; Cancel keeps the window and
// the next close asks once more, and Enter ("Close anyway") then ends the program.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  mark,
  openSeededRequest,
  seedWorkspace,
  serviceRequest,
  startOrigin,
  typeUrl,
} from "./workspace.mjs";

const run = promisify(execFile);

journey(
  "closing with an unsaved tab asks, and the answer is carried out",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      await openSeededRequest(ctx, origin.url);
      await typeUrl(ctx, `${origin.url}/users?sort=name`);

      await user.click(
        await mark(app, "tab-close", `return document.querySelector('[aria-label="Close List users"]')`),
      );
      await app.waitForText("This request has unsaved changes. Save before closing?");
      await user.click({ button: "Save & Close" });
      await until(
        async () =>
          (await serviceRequest(token, seed.workspaceId, seed.requestId))?.url === `${origin.url}/users?sort=name`,
        { what: "the saved URL on the service" },
      );
      await app.waitFor(
        "return ![...document.querySelectorAll('[data-tab-id]')].some((t) => t.textContent.includes('List users'))",
        "the tab closed",
      );

      // Another unsaved edit, then the window's own close.
      await openSeededRequest(ctx, origin.url, "Get user");
      await typeUrl(ctx, `${origin.url}/users/2`);
      const exited = new Promise((done) => app.child.once("exit", (code) => done(code)));
      await run("xdotool", ["windowactivate", "--sync", await app.window()]);
      await run("xdotool", ["key", "--clearmodifiers", "alt+F4"]);
      await app.waitForText("You have unsaved changes in one or more tabs.");
      // Cancel keeps the window; a second close asks again.
      await user.click({ button: "Cancel" });
      await app.waitFor("return !document.querySelector('[role=dialog]')", "the question gone");
      assert.equal(app.child.exitCode, null, "the program ended despite the unsaved tab");
      await run("xdotool", ["windowactivate", "--sync", await app.window()]);
      await run("xdotool", ["key", "--clearmodifiers", "alt+F4"]);
      await app.waitForText("You have unsaved changes in one or more tabs.");
      // Enter confirms "Close anyway", a real key press in the window.
      await user.press("Return");
      assert.equal(await exited, 0, "the program ends normally");
      assert.equal(
        (await serviceRequest(token, seed.workspaceId, seed.getUserId))?.url,
        `${origin.url}/users/1`,
        "the discarded edit never reached the service",
      );
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
