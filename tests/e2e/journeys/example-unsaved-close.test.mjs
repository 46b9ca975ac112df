// An example whose stored response was edited (its status, here) counts as unsaved work: its
// tab's close asks first, and so does the window's close while another tab is shown; "Save &
// Close" saves the edited response.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  mark,
  openSeededExample,
  rest,
  tabNamed,
  seedListedExample,
  seedWorkspace,
  startOrigin,
} from "./workspace.mjs";

const run = promisify(execFile);
journey(
  "an example's edited response is asked about before its tab or the window closes",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      const example = await seedListedExample(token, seed, origin.url);

      await openSeededExample(ctx, origin.url, "Listed");
      await user.click(
        await mark(app, "status-404", `return document.querySelector('[aria-label="Set status 404 Not Found"]')`),
      );
      await app.waitFor(
        `return document.querySelector('[aria-label="Set status 404 Not Found"]')?.getAttribute("aria-pressed") === "true"`,
        "the example's status set to 404",
      );

      await user.click(
        await mark(app, "example-close", `return document.querySelector('[aria-label="Close Listed"]')`),
      );
      await app.waitForText("This example has unsaved changes. Save before closing?");
      await user.click({ button: "Cancel" });
      await app.waitFor("return !document.querySelector('[role=dialog]')", "the question gone");
      await tabNamed(app, "Listed"); // the example's tab stayed open

      // Another tab shown: the example's edit is still unsaved work.
      await user.click(await tabNamed(app, "List users"));
      await app.waitFor(
        `return document.querySelector('[aria-label="Request name"]')?.value === "List users"`,
        "the request's tab shown",
      );
      await run("xdotool", ["windowactivate", "--sync", await app.window()]);
      await run("xdotool", ["key", "--clearmodifiers", "alt+F4"]);
      await app.waitForText("You have unsaved changes in one or more tabs.");
      await user.click({ button: "Cancel" });
      await app.waitFor("return !document.querySelector('[role=dialog]')", "the question gone");
      assert.equal(app.child.exitCode, null, "the program ended despite the unsaved example");

      // Save & Close saves the edited response, as Save does, and closes the tab.
      await user.click(await tabNamed(app, "Listed"));
      await user.click(
        await mark(app, "example-close-2", `return document.querySelector('[aria-label="Close Listed"]')`),
      );
      await app.waitForText("This example has unsaved changes. Save before closing?");
      await user.click({ button: "Save & Close" });
      await until(
        async () =>
          Number((await rest(token, "GET", `/request/${seed.requestId}/examples/${example.id}`))?.status) === 404,
        { what: "the saved status on the service" },
      );
      await app.waitFor(
        "return ![...document.querySelectorAll('[data-tab-id]')].some((t) => t.textContent.includes('Listed'))",
        "the example's tab closed",
      );
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
