// The owner removes a member while the member has an edit open: the member's window shows the
// workspace as unavailable, keeps the unsaved draft there to copy, and a save says why it fails.
import assert from "node:assert/strict";
import { journey, service } from "../harness.mjs";
import {
  enterAsNewMember,
  openSeededRequest,
  rest,
  restSignIn,
  seedWorkspace,
  startOrigin,
  treeRow,
  typeUrl,
} from "./workspace.mjs";

const toasts = (app) =>
  app.js(
    "return [...document.querySelectorAll('[data-sonner-toast], [role=status], [role=alert]')].map((t) => t.textContent.trim())",
  );

journey(
  "a member removed by the owner sees the workspace unavailable, with the draft kept to copy",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const ownerMobile = `0937${String(Date.now() % 10_000_000).padStart(7, "0")}`;
      const owner = await restSignIn(ownerMobile);
      const seed = await seedWorkspace(owner, { origin: origin.url });
      const memberMobile = service.newMobile();
      await rest(owner, "POST", `/workspace/${seed.workspaceId}/invitations`, { mobile: memberMobile });
      const member = await enterAsNewMember(ctx, memberMobile);
      const invitation = (await rest(member, "GET", "/invitations")).find(
        (i) => Number(i.workspace_id) === seed.workspaceId,
      );
      assert.ok(invitation, "the member sees the invitation");
      await rest(member, "PATCH", `/invitations/${invitation.id}`, { status: "accepted" });
      await treeRow(app, "Accounts API");

      await openSeededRequest(ctx, origin.url);
      const edited = `${origin.url}/users?draft=kept`;
      await typeUrl(ctx, edited);

      const sent = await rest(owner, "GET", `/workspace/${seed.workspaceId}/invitations`);
      const accepted = sent.find((i) => i.user?.mobile === memberMobile && i.status === "accepted");
      await rest(owner, "DELETE", `/workspace/${seed.workspaceId}/invitations/${accepted.id}`);

      await app.waitForText("Journey Space is unavailable", 15_000);
      const draft = await app.waitFor(
        "return document.querySelector('[aria-label=\"Unsaved List users\"]')?.value",
        "the unsaved draft offered to copy",
      );
      assert.ok(draft.includes("draft=kept"), `the draft's text holds the edit: ${draft}`);
      await user.click({ button: "Copy List users" });

      await user.press("ctrl+s");
      await app.waitForText("you can no longer reach this workspace");
      assert.ok(
        !(await toasts(app)).includes("Request not found."),
        "the save says why, not only 'Request not found.'",
      );
    } finally {
      await origin.stop();
    }
  },
  { timeout: 200_000 },
);
