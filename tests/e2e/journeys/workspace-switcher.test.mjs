// A member manages workspaces from the header: creates one (it does not become active), switches
// to it, renames it, and deletes it, after which their first other workspace is active again.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import { SWITCHER, enterAsNewMember, mark, rest, seedWorkspace, startOrigin, treeRow } from "./workspace.mjs";

const toolbarName = (app) =>
  app.js("return document.querySelector('[role=toolbar][aria-label=Workspace]')?.textContent ?? null");
const ownNames = async (token) => (await rest(token, "GET", "/workspaces")).workspaces.map((w) => w.name);

journey(
  "a workspace is created, chosen, renamed and deleted from the header",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      await seedWorkspace(token, { origin: origin.url });
      await treeRow(app, "Accounts API");

      await user.click({ selector: SWITCHER });
      await user.click({ button: "Create new workspace" });
      await app.waitFor("return document.activeElement?.placeholder === 'Workspace name'", "the create prompt");
      await user.type("Billing Team");
      await user.press("Return");
      await app.waitForText("Workspace created");
      await until(async () => (await ownNames(token)).includes("Billing Team"), {
        what: "the new workspace on the service",
      });
      assert.match(await toolbarName(app), /^Journey Space/, "the new workspace is not made active");

      await user.click({ selector: SWITCHER });
      await user.click(
        await mark(
          app,
          "billing-row",
          "return [...document.querySelectorAll('[data-workspace-id] > button')].find((b) => b.textContent.includes('Billing Team'))",
        ),
      );
      await until(async () => (await toolbarName(app))?.startsWith("Billing Team"), { what: "Billing Team active" });

      await user.click({ selector: SWITCHER });
      await user.hover({ selector: "[data-workspace-id][data-active] > button" });
      await user.click({ label: "Rename Billing Team" });
      await app.waitFor(
        "return document.activeElement?.value === 'Billing Team'",
        "the rename prompt with the current name",
      );
      await user.press("ctrl+a");
      await user.type("Billing");
      await user.press("Return");
      await app.waitForText("Workspace renamed");
      await until(
        async () =>
          (await toolbarName(app))?.startsWith("Billing") && !(await toolbarName(app)).startsWith("Billing Team"),
        { what: "the new name in the toolbar" },
      );
      assert.ok((await ownNames(token)).includes("Billing"));

      await user.click({ selector: SWITCHER });
      await user.hover({ selector: "[data-workspace-id][data-active] > button" });
      await user.click({ label: "Delete Billing" });
      await app.waitForText('Delete workspace "Billing"? This cannot be undone.');
      await user.press("Return");
      await app.waitForText("Workspace deleted");
      await until(async () => (await toolbarName(app))?.startsWith("Journey Space"), {
        what: "the first other own workspace active again",
      });
      assert.deepEqual(await ownNames(token), ["Journey Space"]);
      await treeRow(app, "Accounts API");
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
