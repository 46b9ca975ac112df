// The member creates a workspace and renames another from a second device of theirs: the
// window's switcher lists both changes once its list has gone stale, without a restart.
import { journey, service, until } from "../harness.mjs";
import { SWITCHER, enterAsNewMember, rest, restSignIn, seedWorkspace, startOrigin, treeRow } from "./workspace.mjs";

const listedNames = (app) =>
  app.js(
    "return [...document.querySelectorAll('[data-workspace-id] > button')].map((b) => b.textContent.trim()).join(' | ')",
  );

journey(
  "the switcher lists a workspace created and one renamed on another device",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const mobile = service.newMobile();
      const token = await enterAsNewMember(ctx, mobile);
      await seedWorkspace(token, { origin: origin.url });
      await treeRow(app, "Accounts API");
      const side = await rest(token, "POST", "/workspaces", { name: "Side Project" });
      // The window hears of "Side Project" by opening its switcher once the list is stale.
      const listed = (name) =>
        until(
          async () => {
            await user.click({ selector: SWITCHER });
            await app.waitFor("return !!document.querySelector('[data-workspace-id]')", "the switcher's rows");
            const names = await listedNames(app);
            await user.press("Escape");
            await app.waitFor("return !document.querySelector('[data-workspace-id]')", "the switcher closed");
            return names.includes(name);
          },
          { what: `the switcher to list ${name}`, timeout: 90_000, every: 2000, state: () => listedNames(app) },
        );
      await listed("Side Project");

      // The service hands out one sign-in code per number at a time: the second device waits its turn.
      const otherDevice = await until(
        () => restSignIn(mobile).catch((error) => (/: 429 /.test(error.message) ? null : Promise.reject(error))),
        { what: "the second device signed in", timeout: 60_000, every: 2000 },
      );
      await rest(otherDevice, "POST", "/workspaces", { name: "Made Elsewhere" });
      await rest(otherDevice, "PATCH", `/workspaces/${side.id}`, { name: "Renamed Elsewhere" });
      await listed("Made Elsewhere");
      await listed("Renamed Elsewhere");
    } finally {
      await origin.stop();
    }
  },
  { timeout: 300_000 },
);
