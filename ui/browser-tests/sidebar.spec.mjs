import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { isDeepStrictEqual } from "node:util";
import { eventually, launchBrowser, serveDist } from "./harness.mjs";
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

/** The drop marks as drawn: the rows marked as the target, the rows being dragged, the body's drag class. */
const marks = (page) =>
  page.evaluate(() => ({
    over: [...document.querySelectorAll('[data-drop-over="true"]')].map((r) => r.getAttribute("data-row-key")),
    dragging: [...document.querySelectorAll('[data-dragging="true"]')].map((r) => r.getAttribute("data-row-key")),
    bodyClass: document.body.classList.contains("pm-tree-dnd-active"),
  }));

/**
 * Presses on the row's drag handle, moves onto the target row (or `offset` px along the
 * handle), and answers the marks seen before the release once they are `expected` (or the last
 * ones, when they never are). By hand, since dragTo cannot hold the button while the marks are
 * read; each move goes through hover, which waits until the element takes the pointer there.
 * Two moves onto the target: the drag library starts a drag on the first and follows the second.
 */
async function drag(page, fromKey, toKey, expected, { offset } = {}) {
  const handle = row(page, fromKey).locator(".pm-tree-drag-handle");
  await handle.hover({ position: { x: 4, y: 4 } });
  await page.mouse.down();
  if (toKey) {
    await row(page, toKey).hover({ position: { x: 4, y: 4 } });
    await row(page, toKey).hover();
  } else {
    await handle.hover({ position: { x: 4 + offset, y: 4 } });
  }
  const seen = await eventually(
    () => marks(page),
    (now) => isDeepStrictEqual(now, expected),
  );
  await page.mouse.up();
  return seen;
}

/**
 * Resolves once a click reaches its target again: after a drop the drag library stops every
 * click on the document for a moment, so that the drop's own click selects nothing.
 */
const clicksGetThrough = (page) =>
  page.waitForFunction(() => {
    const probe = document.body.appendChild(document.createElement("span"));
    let reached = false;
    probe.addEventListener("click", () => (reached = true));
    probe.dispatchEvent(new MouseEvent("click"));
    probe.remove();
    return reached;
  });

// Drops, each with the marks while the button is held and what the tree is then asked to do.
// The page changes no tree, so each starts from the same one.
const request = (requestId, folderId) => ({ kind: "request", requestId, folderId });
const TREE_DROPS = [
  {
    what: "a request onto another of its folder: a reorder",
    from: "request:102",
    to: "request:100",
    over: ["request:100"],
    asked: [["reorder", 10, [102, 100, 101]]],
  },
  {
    what: "a request onto another folder: a move",
    from: "request:101",
    to: "folder:20",
    over: ["folder:20"],
    asked: [["move", request(101, 10), { kind: "folder", folderId: 20 }]],
  },
  { what: "a request onto a project: refused", from: "request:101", to: "project:1", over: [], asked: [] },
  { what: "a folder onto its own sub-folder: refused", from: "folder:10", to: "folder:11", over: [], asked: [] },
  {
    what: "a folder onto another project: a move",
    from: "folder:11",
    to: "project:2",
    over: ["project:2"],
    asked: [["move", { kind: "folder", folderId: 11 }, { kind: "project", projectId: 2 }]],
  },
];
const EXAMPLE_DROPS = [
  { what: "an example onto its own request: refused", from: "example:1000", to: "request:100", over: [], asked: [] },
  {
    what: "an example onto another request: a move",
    from: "example:1000",
    to: "request:102",
    over: ["request:102"],
    asked: [["move", { kind: "example", exampleId: 1000, requestId: 100, folderId: 10 }, request(102, 10)]],
  },
];

async function checkDrop(page, { what, from, to, over, asked }) {
  const expected = { over, dragging: [from], bodyClass: true };
  assert.deepEqual(await drag(page, from, to, expected), expected, `${what}: the marks`);
  assert.equal(await page.evaluate(() => document.body.classList.contains("pm-tree-dnd-active")), false, what);
  assert.deepEqual(await calls(page), asked, what);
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
      const idle = { over: [], dragging: [], bodyClass: false };
      assert.deepEqual(await drag(p, "request:101", null, idle, { offset: 4 }), idle);
      assert.deepEqual(await calls(p), []);

      for (const drop of TREE_DROPS) await checkDrop(p, drop);
      // The example's row shows once its request is open; that click waits until the last
      // drop's click guard is gone.
      await clicksGetThrough(p);
      await row(p, "request:100").locator('[aria-label="Expand"]').click();
      await calls(p);
      for (const drop of EXAMPLE_DROPS) await checkDrop(p, drop);
    });
  } finally {
    await server.close();
  }
}
