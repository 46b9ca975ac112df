// The program gets the member's token, workspace list and last workspace ready as it starts: a
// restart shows the member's own workspace, and after a sign-out and another member's sign-in a
// restart shows only that member's, never what the first member last had open.
import assert from "node:assert/strict";
import { journey, service } from "../harness.mjs";
import { enterAsNewMember, rest, seedWorkspace, startOrigin, treeRow } from "./workspace.mjs";

const HEADER = '[data-tour="workspace-switcher"]';

/**
 * Restarts and watches every frame from the first page until the window shows the workspace and
 * project named: fails if anything of `foreign` shows on the way.
 */
async function restartInto(app, { workspace, project, foreign = [] }) {
  await app.restart();
  const answer = await app.call(
    {
      js: `return await new Promise((done) => {
        const end = Date.now() + 30000;
        const foreign = ${JSON.stringify(foreign)};
        const look = () => {
          const text = document.body.innerText;
          const seen = foreign.find((name) => text.includes(name));
          if (seen) return done({ seen });
          const rows = [...document.querySelectorAll('.pm-tree-row')].map((row) => row.textContent);
          const header = document.querySelector(${JSON.stringify(HEADER)})?.textContent ?? "";
          if (rows.some((row) => row.includes(${JSON.stringify(project)})) && header.includes(${JSON.stringify(workspace)}))
            return done({ shown: true });
          if (Date.now() > end) return done({ late: { path: location.pathname, text: text.slice(0, 300) } });
          requestAnimationFrame(look);
        };
        look();
      });`,
    },
    35_000,
  );
  if (answer.error) throw new Error(`page script failed: ${answer.error}`);
  const { seen, late } = answer.result;
  assert.equal(seen, undefined, `after the restart the window showed "${seen}" of another member`);
  assert.equal(late, undefined, `the window never showed ${workspace} with ${project}: ${JSON.stringify(late)}`);
}

journey("a restart shows the member's own workspace, also after another member signed in", async (ctx) => {
  const { app, user, keyring } = ctx;
  const origin = await startOrigin();
  try {
    const first = await enterAsNewMember(ctx, service.newMobile());
    await seedWorkspace(first, { origin: origin.url, name: "Alpha Space" });
    await treeRow(app, "Accounts API");
    await restartInto(app, { workspace: "Alpha Space", project: "Accounts API" });
    // Once more, now that the program knows which workspace the last start showed.
    await restartInto(app, { workspace: "Alpha Space", project: "Accounts API" });

    await user.click({ label: "Account" });
    await user.click({ button: "Log out" });
    await app.waitForPath("/login");
    const second = await enterAsNewMember(ctx, service.newMobile());
    assert.notEqual(second, first);
    const workspace = await rest(second, "POST", "/workspaces", { name: "Beta Space" });
    await rest(second, "POST", `/workspace/${workspace.id}/projects`, { name: "Billing API", color: "#10b981" });
    await treeRow(app, "Billing API");
    await restartInto(app, {
      workspace: "Beta Space",
      project: "Billing API",
      foreign: ["Alpha Space", "Accounts API"],
    });
    assert.equal(await keyring.lookup("member-token"), second, "the second member's token is the one kept");
  } finally {
    await origin.stop();
  }
});
