import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { launchBrowser, serveDist } from "./harness.mjs";
import { testBuild } from "./testBuild.mjs";

// The sidebar tree in a real engine: search, the tree's keys and its rename editor, the context
// menu, and dragging with the pointer (threshold, drop marks, moves and reorders).

const AXE = createRequire(import.meta.url).resolve("axe-core/axe.min.js");
const row = (page, key) => page.locator(`[data-row-key="${key}"]`);
const rowKeys = (page) => page.$$eval("[data-row-key]", (rows) => rows.map((r) => r.getAttribute("data-row-key")));
const calls = (page) => page.evaluate(() => window.__calls.splice(0));
const focusedKey = (page) => page.evaluate(() => document.activeElement?.getAttribute("data-row-key") ?? null);
const focusInMenu = (page) =>
  page.evaluate(() => document.activeElement?.closest('[data-slot="context-menu"]') != null);

/** Presses each key and answers the row that has the focus after each. */
async function walk(page, keys) {
  const seen = [];
  for (const key of keys) {
    await page.keyboard.press(key);
    seen.push(await focusedKey(page));
  }
  return seen;
}

async function center(locator) {
  const box = await locator.boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

/** Presses on the row's drag handle, moves to the target row in steps, and checks the marks before release. */
async function drag(page, fromKey, toKey, { offset } = {}) {
  const start = await center(row(page, fromKey).locator(".pm-tree-drag-handle"));
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  const end = toKey ? await center(row(page, toKey)) : { x: start.x + offset, y: start.y };
  await page.mouse.move(end.x, end.y, { steps: 8 });
  const marks = await page.evaluate(() => ({
    over: [...document.querySelectorAll('[data-drop-over="true"]')].map((r) => r.getAttribute("data-row-key")),
    dragging: [...document.querySelectorAll('[data-dragging="true"]')].map((r) => r.getAttribute("data-row-key")),
    bodyClass: document.body.classList.contains("pm-tree-dnd-active"),
  }));
  await page.mouse.up();
  return marks;
}

async function withPage(url, run) {
  const browser = await launchBrowser();
  const page = await browser.context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    await page.setViewportSize({ width: 900, height: 700 });
    await page.goto(url);
    await page.waitForSelector("[data-row-key]");
    await run(page);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
  }
}

export default async function sidebar() {
  const page = await testBuild();
  const server = await serveDist(page.root);
  const url = `${server.url}/browser-tests/pages/sidebar.html`;
  try {
    await withPage(url, async (p) => {
      // Search: matching requests with their folders, expanded; no drag handles; clearing restores.
      const before = await rowKeys(p);
      await p.fill('input[aria-label="Search collection"]', "ban");
      assert.deepEqual(await rowKeys(p), ["project:1", "folder:10", "folder:11", "request:110"]);
      assert.equal(await p.locator(".pm-tree-drag-handle").count(), 0);
      await p.fill('input[aria-label="Search collection"]', "USERS");
      assert.deepEqual(await rowKeys(p), ["project:1", "folder:10", "request:100", "request:101", "request:102"]);
      await p.fill('input[aria-label="Search collection"]', "zzz");
      await p.getByText("No matches in this workspace.").waitFor();
      await p.fill('input[aria-label="Search collection"]', "");
      assert.deepEqual(await rowKeys(p), before);
      assert.ok((await p.locator(".pm-tree-drag-handle").count()) > 0);
    });

    await withPage(url, async (p) => {
      // F2 in the search field does nothing; with a request selected it opens that row's editor.
      await p.focus('input[aria-label="Search collection"]');
      await p.keyboard.press("F2");
      assert.equal(await p.locator('input[aria-label="Name"]').count(), 0);
      await row(p, "request:101").click();
      assert.deepEqual(await calls(p), [["selectRequest", { requestId: 101, folderId: 10 }]]);
      await p.keyboard.press("F2");
      const editor = p.locator('input[aria-label="Name"]');
      assert.equal(await editor.inputValue(), "Create user");
      assert.ok(await editor.evaluate((el) => el === document.activeElement));
      // Blank and unchanged names send nothing; a new name is sent trimmed.
      await editor.fill("   ");
      await p.keyboard.press("Enter");
      await row(p, "request:101").dblclick();
      await p.locator('input[aria-label="Name"]').fill("  Make user ");
      await p.keyboard.press("Enter");
      assert.deepEqual(
        (await calls(p)).filter(([name]) => name.startsWith("rename")),
        [["renameRequest", 10, 101, "Make user"]],
      );
      // Escape gives up.
      await row(p, "folder:20").dblclick();
      await p.locator('input[aria-label="Name"]').fill("Nope");
      await p.keyboard.press("Escape");
      assert.equal(await p.locator('input[aria-label="Name"]').count(), 0);
      await calls(p);

      // Delete with a sub-folder selected queues that folder's delete with its parent; copy and paste.
      await row(p, "folder:11").click();
      await p.keyboard.press("Delete");
      await p.keyboard.press("Control+KeyC");
      await p.keyboard.press("Control+KeyV");
      await p.evaluate(() => window.__sidebar.setCanPaste(true));
      await p.keyboard.press("Control+KeyV");
      assert.deepEqual(await calls(p), [
        ["selectFolder", 11],
        ["queueDelete", { kind: "folder", folderId: 11, parent: { kind: "folder", folderId: 10 }, name: "Admin" }],
        ["copy"],
        ["paste"],
      ]);

      // The context menu lists the folder's entries and runs the chosen one on that folder.
      await row(p, "folder:20").click({ button: "right" });
      const labels = await p.locator('[data-slot="context-menu"] [role="option"]').allTextContents();
      assert.deepEqual(
        labels.map((l) => l.replace(/(Ctrl|⌘|Shift|F2|Del|\+|[A-Z])+$/, "").trim()),
        ["New Folder", "New Request", "New Example", "Copy", "Paste", "Rename", "Delete"],
      );
      await p.locator('[data-slot="context-menu"] [role="option"]', { hasText: "Rename" }).click();
      const menuCalls = await calls(p);
      assert.deepEqual(menuCalls.at(-1), ["treeAction", "rename", { type: "folder", folderId: 20 }]);
      // The header: the new-project button (marked for the tour) and the workspace's menu.
      await p.locator('[data-tour="new-project-btn"]').click();
      await p.locator("aside").getByRole("button", { name: "More actions" }).first().click();
      const workspaceLabels = await p.locator('[data-slot="context-menu"] [role="option"]').allTextContents();
      assert.equal(workspaceLabels.length, 5);
      await p.keyboard.press("Escape");
      assert.deepEqual(
        (await calls(p)).map(([name]) => name),
        ["addProject"],
      );
      // The rename event opens the named row's editor.
      await p.evaluate(() =>
        window.dispatchEvent(new CustomEvent("quvo-tree-rename", { detail: { key: "project:2" } })),
      );
      assert.equal(await p.locator('input[aria-label="Name"]').inputValue(), "Blog");
      await p.keyboard.press("Escape");
    });

    await withPage(url, async (p) => {
      // One tab stop: Tab from the search field lands on the first row; the arrows walk the rows,
      // open and close items and step in and out; Home and End go to the ends.
      await p.focus('input[aria-label="Search collection"]');
      assert.deepEqual(await walk(p, ["Tab"]), ["project:1"]);
      assert.deepEqual(
        await walk(p, [
          "ArrowDown",
          "ArrowDown",
          "ArrowRight",
          "ArrowRight",
          "ArrowLeft",
          "ArrowLeft",
          "ArrowDown",
          "ArrowRight",
          "ArrowRight",
          "End",
          "Home",
          "ArrowDown",
          "ArrowDown",
        ]),
        [
          "folder:10",
          "folder:11",
          "folder:11",
          "request:110",
          "folder:11",
          "folder:11",
          "request:100",
          "request:100",
          "example:1000",
          "project:2",
          "project:1",
          "folder:10",
          "folder:11",
        ],
      );
      assert.equal(await row(p, "folder:11").getAttribute("aria-expanded"), "false");
      assert.equal(await row(p, "request:100").getAttribute("aria-expanded"), "true");
      assert.equal(await row(p, "request:101").getAttribute("aria-expanded"), null);
      assert.equal(await row(p, "request:110").count(), 0);
      assert.deepEqual(await calls(p), []);
      // Enter opens a request or an example; on a folder it selects it and opens or closes it.
      await walk(p, ["ArrowDown", "Enter", "ArrowDown", "ArrowDown", "Enter", "Home", "ArrowDown", "Enter"]);
      assert.deepEqual(await calls(p), [
        ["selectRequest", { requestId: 100, folderId: 10 }],
        ["selectRequest", { requestId: 101, folderId: 10 }],
        ["selectFolder", 10],
      ]);
      assert.equal(await row(p, "request:100").count(), 0, "the folder closed");
      assert.equal(await row(p, "folder:10").getAttribute("aria-selected"), "true");
      // Leaving with Tab and coming back with Shift+Tab returns to the same row; only it is a stop.
      await p.keyboard.press("Tab");
      assert.notEqual(await focusedKey(p), "folder:10");
      await p.keyboard.press("Shift+Tab");
      assert.equal(await focusedKey(p), "folder:10");
      assert.deepEqual(
        await p.$$eval('[role="tree"] [tabindex="0"], [role="tree"] button:not([tabindex="-1"])', (els) =>
          els.map((el) => el.getAttribute("data-row-key")),
        ),
        ["folder:10"],
      );
      assert.equal(await row(p, "folder:10").getAttribute("aria-level"), "2");

      // The context-menu key and Shift+F10 open the row's menu with the focus in it; Escape, or a
      // chosen entry, gives the focus back to the row.
      await p.keyboard.press("ContextMenu");
      assert.ok(await focusInMenu(p));
      const labels = await p.locator('[data-slot="context-menu"] [role="option"]').allTextContents();
      assert.equal(labels.length, 6);
      await p.keyboard.press("Escape");
      assert.equal(await focusedKey(p), "folder:10");
      await p.keyboard.press("Shift+F10");
      assert.ok(await focusInMenu(p));
      await walk(p, ["ArrowDown", "Enter"]);
      assert.deepEqual(await calls(p), [["treeAction", "new-request", { type: "folder", folderId: 10 }]]);
      assert.equal(await focusedKey(p), "folder:10");
      // F2, a new name and Enter: renamed, and the focus is back on the row.
      await p.keyboard.press("F2");
      await p.waitForFunction(() => document.activeElement?.getAttribute("aria-label") === "Name");
      await p.keyboard.type("Members");
      await p.keyboard.press("Enter");
      assert.deepEqual(await calls(p), [["renameFolder", 10, "Members"]]);
      assert.equal(await focusedKey(p), "folder:10");

      // An accessibility checker finds nothing in the tree (contrast is the style sheet's own check).
      await p.addScriptTag({ path: AXE });
      const result = await p.evaluate(() =>
        window.axe.run("aside", { resultTypes: ["violations"], rules: { "color-contrast": { enabled: false } } }),
      );
      assert.deepEqual(
        result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`),
        [],
      );
    });

    await withPage(url, async (p) => {
      // Copy and paste belong to the page's text while any is selected, and to a field's text.
      await row(p, "request:101").click();
      await calls(p);
      await p.evaluate(() => {
        const range = document.createRange();
        range.selectNodeContents(
          [...document.querySelectorAll("aside span")].find((el) => el.textContent === "QUVO Team"),
        );
        getSelection().removeAllRanges();
        getSelection().addRange(range);
      });
      await p.keyboard.press("Control+KeyC");
      await p.evaluate(() => window.__sidebar.setCanPaste(true));
      await p.keyboard.press("Control+KeyV");
      await p.focus('input[aria-label="Search collection"]');
      await p.keyboard.press("Control+KeyC");
      assert.deepEqual(await calls(p), []);
      await p.evaluate(() => getSelection().removeAllRanges());
      await row(p, "request:101").focus();
      await p.keyboard.press("Control+KeyC");
      assert.deepEqual(await calls(p), [["copy"]]);
    });

    await withPage(url, async (p) => {
      // A press that moves less than 6 px drags nothing and does not select the row.
      const small = await drag(p, "request:101", null, { offset: 4 });
      assert.deepEqual(small, { over: [], dragging: [], bodyClass: false });
      assert.deepEqual(await calls(p), []);

      // Onto another request of its folder: marked, then a reorder with the new order.
      const reorder = await drag(p, "request:102", "request:100");
      assert.deepEqual(reorder, { over: ["request:100"], dragging: ["request:102"], bodyClass: true });
      assert.equal(await p.evaluate(() => document.body.classList.contains("pm-tree-dnd-active")), false);
      assert.deepEqual(await calls(p), [["reorder", 10, [102, 100, 101]]]);

      // Onto another folder: a move. Onto a request of another folder: nothing, and no mark.
      const move = await drag(p, "request:101", "folder:20");
      assert.deepEqual(move.over, ["folder:20"]);
      const refused = await drag(p, "request:101", "project:1");
      assert.deepEqual(refused.over, []);
      assert.deepEqual(await calls(p), [
        ["move", { kind: "request", requestId: 101, folderId: 10 }, { kind: "folder", folderId: 20 }],
      ]);

      // A folder onto its own sub-folder: refused; onto another project: moved.
      assert.deepEqual((await drag(p, "folder:10", "folder:11")).over, []);
      await drag(p, "folder:11", "project:2");
      assert.deepEqual(await calls(p), [["move", { kind: "folder", folderId: 11 }, { kind: "project", projectId: 2 }]]);

      // An example onto its own request: nothing; onto another request: moved there.
      await row(p, "request:100").locator('[aria-label="Expand"]').click();
      await calls(p);
      assert.deepEqual((await drag(p, "example:1000", "request:100")).over, []);
      await drag(p, "example:1000", "request:102");
      assert.deepEqual(await calls(p), [
        [
          "move",
          { kind: "example", exampleId: 1000, requestId: 100, folderId: 10 },
          { kind: "request", requestId: 102, folderId: 10 },
        ],
      ]);
    });
  } finally {
    await server.close();
  }
}
