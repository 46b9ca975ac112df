// The workspace window as an accessibility checker (axe) sees it in the real program: no control
// nested in another, names that begin with what a control shows, every scrolling region
// reachable by keyboard, tab lists of tabs only, and a page that may be zoomed.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { journey } from "../harness.mjs";
import { enterSeededWorkspace, mark, openSeededRequest, startOrigin, treeRow, typeUrl } from "./workspace.mjs";

const AXE = readFileSync(new URL("../../../ui/node_modules/axe-core/axe.min.js", import.meta.url), "utf8");
const RULES = [
  "nested-interactive",
  "label-content-name-mismatch",
  "scrollable-region-focusable",
  "aria-required-children",
  "aria-required-parent",
  "aria-hidden-focus",
  "meta-viewport",
];

/** The checker's findings for the page as it stands: rule id and the elements it names. */
async function findings(app) {
  await app.js(`if (!window.axe) { ${AXE}\n } return true;`);
  return app.js(`
    const result = await window.axe.run(document, {
      runOnly: { type: "rule", values: ${JSON.stringify(RULES)} },
      rules: { "label-content-name-mismatch": { enabled: true } },
    });
    return result.violations.map((v) => ({ rule: v.id, nodes: v.nodes.map((n) => n.html.slice(0, 160)) }));`);
}

journey(
  "the workspace window passes the accessibility checks",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    const seen = {};
    const check = async (scene) => {
      seen[scene] = await findings(app);
    };
    try {
      await enterSeededWorkspace(ctx, origin);
      await check("workspace overview");
      await openSeededRequest(ctx, origin.url, "Get user");
      await treeRow(app, "List users");
      await user.click({ text: "List users" });
      await user.click({ button: "Send" });
      await app.waitForText('"hit"', 45_000);
      await check("two tabs and a response");
      await typeUrl(ctx, "http://127.0.0.1:1/nothing");
      await user.click({ button: "Send" });
      await app.waitForText("Request failed before response", 45_000);
      await check("a network failure");
      await user.click({ text: "Users" });
      await check("folder overview");
      await user.click({ text: "Accounts API" });
      await check("project overview");
      await user.click({ selector: '[data-tour="environments-btn"]' });
      await app.waitFor(
        "return document.querySelector('[data-environments-panel]') !== null",
        "the environments panel",
      );
      await check("environments");
      for (const [opener, scene] of [
        [{ label: "Invitations" }, "inbox"],
        [{ label: "Invite to workspace" }, "invite dialog"],
        [{ label: "Auto request all endpoints" }, "auto request"],
        [{ button: "Import" }, "import dialog"],
      ]) {
        await user.click(opener);
        await app.waitFor("return document.querySelector('[role=dialog]') !== null", scene);
        await check(scene);
        await user.press("Escape");
        await app.waitFor("return document.querySelector('[role=dialog]') === null", `${scene} closed`);
      }
      await user.click({ label: "Account" });
      await user.click({ button: "Settings" });
      for (const section of ["Appearance", "Network", "Request logs", "Help"]) {
        await user.click(
          await mark(
            app,
            `section-${section}`,
            `return [...document.querySelectorAll('[role=dialog] [role=tab]')].find((t) => t.textContent === ${JSON.stringify(section)})`,
          ),
        );
        await app.waitFor(
          `return document.querySelector('[role=dialog] [role=tab][aria-selected=true]')?.textContent === ${JSON.stringify(section)}`,
          `the section ${section} shown`,
        );
        await check(`settings: ${section}`);
      }
      assert.deepEqual(Object.fromEntries(Object.entries(seen).filter(([, found]) => found.length)), {});
    } finally {
      await origin.stop();
    }
  },
  { timeout: 240_000 },
);
