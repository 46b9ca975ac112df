// The request log holds every request sent on the machine. A member sends a request with a secret
// in its URL and logs out; the next member to sign in opens the request log and finds none of
// the first member's requests.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  logOutDiscarding,
  openRequestLogs,
  openSeededRequest,
  responsePanelText as panelText,
  seedWorkspace,
  startOrigin,
  typeUrl,
} from "./workspace.mjs";

const dialogText = (app) => app.js("return document.querySelector('[role=dialog]')?.innerText ?? ''");

journey(
  "the next member's request log lists none of the last member's requests",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const firstMobile = service.newMobile();
      const first = await enterAsNewMember(ctx, firstMobile);
      await seedWorkspace(first, { origin: origin.url });
      await openSeededRequest(ctx, origin.url);
      await typeUrl(ctx, `${origin.url}/users?token=first-secret-42`);
      await user.click({ button: "Send" });
      await until(async () => (await panelText(app)).includes("first-secret-42"), {
        what: "the first member's answer",
      });
      // The first member's own log lists the request.
      await openRequestLogs(ctx);
      await until(async () => (await dialogText(app)).includes("first-secret-42"), {
        what: "the request in the first member's log",
      });
      await user.press("Escape");
      await app.waitFor("return document.querySelector('[role=dialog]') === null", "the settings closed");
      await logOutDiscarding(ctx);

      await enterAsNewMember(ctx, service.newMobile());
      await app.waitForText("No workspace selected");
      await openRequestLogs(ctx);
      // The list settles on its empty note or on rows.
      await until(async () => /No requests logged yet\.|\bGET\b/.test(await dialogText(app)), {
        what: "the next member's request log",
        state: async () => `dialog: ${await dialogText(app)}`,
      });
      const shown = await dialogText(app);
      assert.doesNotMatch(shown, /first-secret-42/, "the first member's secret URL is not listed");
      assert.ok(!shown.includes(firstMobile), "the first member's number is not listed");
      assert.match(shown, /No requests logged yet\./, "the next member has sent nothing");
      assert.equal(
        await app.js(
          "const el = document.querySelector('[aria-label=\"Export logs\"]'); return el ? el.disabled || el.getAttribute('aria-disabled') === 'true' || el.hasAttribute('data-disabled') : null",
        ),
        true,
        "nothing to export",
      );
    } finally {
      await origin.stop();
    }
  },
  { timeout: 180_000 },
);
