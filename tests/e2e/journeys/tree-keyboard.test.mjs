// The sidebar tree from the keyboard alone: Tab reaches it, the arrows walk it, Enter opens a
// request, the context-menu key opens a row's menu and the focus comes back to the row after the
// menu and after a rename made from it. And Ctrl+C over text the user selected in the response
// copies that text, not the selected tree item.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { journey, until } from "../harness.mjs";
import { enterSeededWorkspace, mark, openSeededRequest, serviceRequest, startOrigin, treeRow } from "./workspace.mjs";

const run = promisify(execFile);

/** What has the keyboard focus: its role, its tree row key and its text. */
const focused = (app) =>
  app.js(`const el = document.activeElement;
    return { role: el?.getAttribute("role") ?? null, label: el?.getAttribute("aria-label") ?? null, row: el?.getAttribute("data-row-key") ?? null, text: (el?.textContent ?? "").trim() };`);

/** Presses a key and waits until the focus is on the tree row whose text holds the name. */
async function pressTo({ app, user }, key, name) {
  await user.press(key);
  return until(
    async () => {
      const now = await focused(app);
      return now.role === "treeitem" && now.text.includes(name) && now;
    },
    { what: `the focus on the row ${name} after ${key}`, state: async () => JSON.stringify(await focused(app)) },
  );
}

const menuShown = (app) => app.js(`return !!document.querySelector('[data-slot="context-menu"] [role="option"]')`);

journey(
  "the tree is walked, opened and its menu used from the keyboard alone",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const { token, seed } = await enterSeededWorkspace(ctx, origin);

      // Tab until the focus reaches the tree (its first row, the project), or leaves the page.
      await user.focus();
      let reached = null;
      for (let presses = 0; presses < 80 && !reached; presses++) {
        await run("xdotool", ["key", "Tab"]);
        const now = await focused(app);
        if (now.role === "treeitem") reached = now;
        else if (!(await app.js("return document.hasFocus()"))) break;
      }
      assert.ok(reached, "Tab reaches a row of the tree");
      assert.match(reached.text, /Accounts API/);

      await user.press("Right");
      await treeRow(app, "Users");
      await pressTo(ctx, "Right", "Users");
      await user.press("Right");
      await treeRow(app, "List users");
      await pressTo(ctx, "Down", "List users");
      await pressTo(ctx, "Down", "Get user");
      await pressTo(ctx, "Up", "List users");

      // Enter opens the request in its tab; the focus stays on its row.
      await user.press("Return");
      await app.waitFor(
        `return document.querySelector('[aria-label="Request name"]')?.value === "List users"`,
        "the editor of List users",
      );
      const after = await focused(app);
      assert.equal(after.role, "treeitem");
      assert.match(after.text, /List users/);
      assert.equal(await app.js(`return document.activeElement.getAttribute("aria-selected")`), "true");

      // The context-menu key opens the row's menu with the focus in it; Escape gives it back.
      await user.press("Menu");
      await app.waitFor(
        `return document.activeElement?.closest('[data-slot="context-menu"]') != null`,
        "the focus in the menu",
      );
      assert.ok(await menuShown(app));
      await user.press("Escape");
      await until(async () => !(await menuShown(app)) && (await focused(app)).text.includes("List users"), {
        what: "the focus back on the row",
      });

      // Shift+F10 opens it too; Rename from it, a new name, Enter: renamed, focus on the row.
      await user.press("shift+F10");
      await app.waitFor(
        `return document.activeElement?.closest('[data-slot="context-menu"]') != null`,
        "the menu again",
      );
      for (let presses = 0; presses < 8; presses++) {
        if (await app.js(`return document.activeElement?.textContent?.startsWith("Rename") === true`)) break;
        await user.press("Down");
      }
      await user.press("Return");
      await app.waitFor(`return document.activeElement?.getAttribute("aria-label") === "Name"`, "the name editor");
      await user.press("ctrl+a");
      await user.type("All users");
      await user.press("Return");
      await until(async () => (await serviceRequest(token, seed.workspaceId, seed.requestId))?.name === "All users", {
        what: "the new name on the service",
      });
      await until(
        async () => {
          const now = await focused(app);
          return now.role === "treeitem" && now.text.includes("All users");
        },
        { what: "the focus back on the renamed row", state: async () => JSON.stringify(await focused(app)) },
      );
    } finally {
      await origin.stop();
    }
  },
  { timeout: 180_000 },
);

journey(
  "Ctrl+C over selected response text copies the text, not the selected tree item",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      await enterSeededWorkspace(ctx, origin);
      await openSeededRequest(ctx, origin.url);
      await user.click({ button: "Send" });
      await until(() => origin.hits.length === 1, { what: "the origin to be asked" });
      await user.click(
        await mark(
          app,
          "response-headers-tab",
          `return [...document.querySelectorAll('section[aria-label="Response"] button, section[aria-label="Response"] [role="tab"]')].find((b) => b.textContent.trim().startsWith("Headers"))`,
        ),
      );
      const cell = await mark(
        app,
        "length-value",
        `return [...document.querySelectorAll('[aria-label="Response headers"] [role="row"]')].find((r) => r.firstElementChild?.textContent.trim().toLowerCase() === "content-length")?.lastElementChild`,
      );

      // A double click on the header's value (a number) selects it as a word. The cell is wider
      // than its text: aim at the text, the cell's place in the window giving the page's offset.
      const box = await app.actionable(cell);
      const page = await app.js(`const el = document.querySelector('${cell.selector}');
      const cell = el.getBoundingClientRect();
      const range = document.createRange();
      range.selectNodeContents(el);
      const text = range.getBoundingClientRect();
      return { cx: cell.left + cell.width / 2, cy: cell.top + cell.height / 2, tx: text.left + text.width / 2, ty: text.top + text.height / 2 };`);
      const at = { x: Math.round(box.x - page.cx + page.tx), y: Math.round(box.y - page.cy + page.ty) };
      await run("xdotool", [
        "mousemove",
        "--window",
        await app.window(),
        String(at.x),
        String(at.y),
        "click",
        "--repeat",
        "2",
        "--delay",
        "80",
        "1",
      ]);
      const selected = await app.waitFor(
        `const text = getSelection().toString().trim(); return /^\\d+$/.test(text) && text`,
        "the header value selected",
      );

      await user.press("ctrl+c");
      // Pasted into the search field, the clipboard gives back the selected text.
      await user.click({ label: "Search collection" });
      await user.press("ctrl+v");
      await app.waitFor(
        `return document.querySelector('[aria-label="Search collection"]').value.trim() === ${JSON.stringify(selected)}`,
        "the copied header value in the search field",
      );
      assert.equal(
        await app.js(`return document.body.innerText.includes("Request copied")`),
        false,
        "the tree copied nothing",
      );

      // With no text selected and the focus on the tree, Ctrl+C copies the selected request.
      await user.press("ctrl+a", "BackSpace");
      await treeRow(app, "List users");
      await user.click({ text: "List users" });
      await user.press("ctrl+c");
      await app.waitForText("Request copied");
    } finally {
      await origin.stop();
    }
  },
  { timeout: 180_000 },
);
