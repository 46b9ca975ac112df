// The member creates a workspace and renames another from another client of theirs: the
// window's switcher lists both changes once its list has gone stale, without a restart.
import { journey, service, until } from "../harness.mjs";
import { SWITCHER, enterAsNewMember, rest, seedWorkspace, startOrigin, treeRow } from "./workspace.mjs";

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
      const token = await enterAsNewMember(ctx, service.newMobile());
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

      // Another client of the member's (the REST interface with their token) makes and renames.
      await rest(token, "POST", "/workspaces", { name: "Made Elsewhere" });
      await rest(token, "PATCH", `/workspaces/${side.id}`, { name: "Renamed Elsewhere" });
      await listed("Made Elsewhere");
      await listed("Renamed Elsewhere");
    } finally {
      await origin.stop();
    }
  },
  { timeout: 300_000 },
);
