// Two members on one machine: the first sends a request with a secret in its URL and logs out;
// the next signs in, joins the same workspace and opens the same request. The next member finds
// an empty response panel, none of the first member's tabs, and none of the first member's
// requests in the request log.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  logOutDiscarding,
  openRequestLogs,
  joinByInvitation,
  openSeededRequest,
  responsePanelText as panelText,
  seedWorkspace,
  startOrigin,
  tabTitles,
  treeRow,
  typeUrl,
  urlShown,
} from "./workspace.mjs";

journey(
  "the next member on the machine sees none of the last one's response, tabs or logged requests",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const firstMobile = service.newMobile();
      const first = await enterAsNewMember(ctx, firstMobile);
      const seed = await seedWorkspace(first, { origin: origin.url });
      await openSeededRequest(ctx, origin.url, "Get user");
      await treeRow(app, "List users");
      await user.click({ text: "List users" });
      await until(async () => (await urlShown(app)) === `${origin.url}/users`, { what: "List users in the editor" });
      const secretUrl = `${origin.url}/users?who=first-member-only&token=first-secret-42`;
      await typeUrl(ctx, secretUrl);
      await user.click({ button: "Send" });
      await until(async () => (await panelText(app)).includes("first-member-only"), {
        what: "the first member's answer in the panel",
      });
      await logOutDiscarding(ctx);

      const nextMobile = service.newMobile();
      const next = await enterAsNewMember(ctx, nextMobile);
      await joinByInvitation({ owner: first, member: next, mobile: nextMobile, workspaceId: seed.workspaceId });

      // The list of workspaces is asked again while there is none: the joined one arrives, and
      // with it the next member's own first-run tour.
      await treeRow(app, "Accounts API");
      const tour = await app.waitFor(
        "return document.querySelector('[data-tour-tooltip]') ? 'tooltip' : localStorage.getItem('quvo_pending_tour') !== '1' && 'none'",
        "the next member's tour, or none pending",
      );
      if (tour === "tooltip") await user.click({ button: "Skip tour" });
      await openSeededRequest(ctx, origin.url);
      // The panel settles on the empty state or on a stored answer.
      await until(async () => /to get a response|"path"/.test(await panelText(app)), {
        what: "the response panel of the next member's tab",
        state: async () => `panel: ${await panelText(app)}`,
      });
      assert.doesNotMatch(await panelText(app), /first-member-only/, "the first member's answer is not shown");
      assert.match(await panelText(app), /to get a response/, "the panel is empty");
      assert.deepEqual(
        (await tabTitles(app)).map((t) => t.replace(/^GET\s*/, "")),
        ["List users"],
        "only the tab the next member opened",
      );

      // The next member's own send is logged; the first member's is not theirs to see.
      await user.click({ button: "Send" });
      await until(async () => (await panelText(app)).includes('"hit"'), { what: "the next member's answer" });
      await openRequestLogs(ctx);
      const logText = () => app.js("return document.querySelector('[role=dialog]')?.innerText ?? ''");
      await until(async () => (await logText()).includes(`${origin.url}/users`), {
        what: "the next member's request in the log",
        state: async () => `dialog: ${await logText()}`,
      });
      const shown = await logText();
      assert.doesNotMatch(shown, /first-secret-42/, "the first member's secret URL is not listed");
      assert.doesNotMatch(shown, /first-member-only/, "the first member's request is not listed");
      assert.ok(!shown.includes(firstMobile), "the first member's number is not listed");
    } finally {
      await origin.stop();
    }
  },
  { timeout: 240_000 },
);
