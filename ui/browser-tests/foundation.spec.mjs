import assert from "node:assert/strict";
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import { animationsEnded, launchBrowser, openGallery, serveDist } from "./harness.mjs";
import { testBuild } from "./testBuild.mjs";

const SHOTS = resolve(import.meta.dirname, "../test-results");

const PALETTE = {
  dark: {
    "--pm-bg": "#1c1c1c",
    "--pm-bg-2": "#212121",
    "--pm-bg-3": "#2a2a2a",
    "--pm-panel": "#2d2d2d",
    "--pm-input": "#2b2b2b",
    "--pm-input-2": "#333",
    "--pm-border": "#3a3a3a",
    "--pm-border-strong": "#4a4a4a",
    "--pm-text": "#ededed",
    "--pm-text-muted": "#a0a0a0",
    "--pm-text-dim": "#777",
    "--pm-orange": "#ff6c37",
    "--pm-orange-hover": "#ff8359",
    "--pm-orange-soft": "#ff6c371f",
    "--pm-success": "#6bbf59",
    "--pm-warning": "#f0a93b",
    "--pm-danger": "#ef5b5b",
    "--pm-code-bg": "#1a1a1a",
  },
  light: {
    "--pm-bg": "#f0f0f0",
    "--pm-bg-2": "#fafafa",
    "--pm-bg-3": "#ececec",
    "--pm-panel": "#fff",
    "--pm-input": "#fff",
    "--pm-input-2": "#f5f5f5",
    "--pm-border": "#e0e0e0",
    "--pm-border-strong": "#c8c8c8",
    "--pm-text": "#1a1a1a",
    "--pm-text-muted": "#5c5c5c",
    "--pm-text-dim": "#888",
    "--pm-orange": "#ff6c37",
    "--pm-orange-hover": "#ff8359",
    "--pm-orange-soft": "#ff6c3724",
    "--pm-success": "#3d8f2f",
    "--pm-warning": "#c77d12",
    "--pm-danger": "#d13b3b",
    "--pm-code-bg": "#f3f4f6",
  },
};

// What the elements actually paint with, per theme.
const RENDERED = {
  dark: {
    app: "rgb(33, 33, 33)",
    body: "rgb(9, 9, 11)",
    panel: "rgb(45, 45, 45)",
    text: "rgb(237, 237, 237)",
    cascade: "rgb(43, 43, 43)",
  },
  light: {
    app: "rgb(250, 250, 250)",
    body: "rgb(250, 250, 250)",
    panel: "rgb(255, 255, 255)",
    text: "rgb(26, 26, 26)",
    cascade: "rgb(255, 255, 255)",
  },
};

export default async function foundation() {
  const build = await testBuild();
  const server = await serveDist(build.root);
  const browser = await launchBrowser();
  const requests = [];
  browser.context.on("request", (r) => requests.push(r.url()));
  mkdirSync(SHOTS, { recursive: true });
  try {
    for (const theme of ["dark", "light"]) {
      const { page, errors } = await openGallery(browser.context, server.url, theme, { width: 1280, height: 1400 });

      // The class is there before the first frame (a loaded machine may draw that frame late).
      await page.waitForFunction(() => window.__firstFrameDark !== undefined);
      assert.equal(await page.evaluate(() => window.__firstFrameDark), theme === "dark", `${theme}: first frame`);

      const values = await page.evaluate((names) => {
        const style = getComputedStyle(document.documentElement);
        return Object.fromEntries(names.map((n) => [n, style.getPropertyValue(n).trim()]));
      }, Object.keys(PALETTE[theme]));
      assert.deepEqual(values, PALETTE[theme], `${theme} palette`);

      const painted = await page.evaluate(() => {
        const bg = (el) => getComputedStyle(el).backgroundColor;
        return {
          app: bg(document.querySelector(".pm-app")),
          body: bg(document.body),
          panel: bg(document.querySelector("section")),
          text: getComputedStyle(document.querySelector(".pm-app")).color,
          cascade: bg(document.querySelector('[data-testid="cascade"]')),
          get: getComputedStyle(document.querySelector('[data-testid="method-GET"]')).color,
          font: getComputedStyle(document.body).fontFamily,
          faces: [...document.fonts]
            .filter((f) => f.family.replace(/"/g, "") === "PlusJakartaSans" && f.status === "loaded")
            .map((f) => f.weight)
            .sort(),
        };
      });
      assert.deepEqual(
        { app: painted.app, body: painted.body, panel: painted.panel, text: painted.text, cascade: painted.cascade },
        RENDERED[theme],
        `${theme}: painted colours (the pm-input rule beats the bg-red-500 utility)`,
      );
      assert.equal(painted.get, "rgb(107, 191, 89)");
      assert.match(painted.font, /^PlusJakartaSans/);
      assert.deepEqual(painted.faces, ["400", "500", "600", "700"], "all four faces loaded");
      await page.screenshot({ path: `${SHOTS}/kit-gallery-${theme}.png`, fullPage: true });
      assert.deepEqual(errors, []);
      await page.close();
    }

    // Fonts come from the stored files, and nothing leaves loopback.
    const fonts = requests.filter((u) => u.includes("/assets/fonts/")).map((u) => new URL(u).pathname);
    for (const name of ["Regular", "Medium", "SemiBold", "Bold"])
      assert.ok(fonts.includes(`/assets/fonts/PlusJakartaSans-${name}.woff2`), name);
    const outside = requests.filter((u) => !u.startsWith(server.url) && !u.startsWith("data:"));
    assert.deepEqual(outside, []);

    const { page } = await openGallery(browser.context, server.url, "system");

    // "system" follows the operating system live.
    await page.emulateMedia({ colorScheme: "dark" });
    await page.waitForFunction(() => document.documentElement.classList.contains("dark"));
    await page.emulateMedia({ colorScheme: "light" });
    await page.waitForFunction(() => !document.documentElement.classList.contains("dark"));

    // An active tree row keeps its active background under the pointer (light set).
    const row = page.locator('.pm-tree-row[data-active="true"]');
    await row.hover();
    assert.equal(await row.evaluate((el) => getComputedStyle(el).backgroundColor), "rgba(255, 108, 55, 0.14)");

    // The context menu opened at the bottom-right corner ends 8 px inside the window.
    await page.evaluate(() => {
      const region = document.querySelector('[data-testid="context-region"]');
      region.dispatchEvent(
        new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 1278, clientY: 798 }),
      );
    });
    const menu = page.getByRole("listbox", { name: "Context menu" });
    await menu.waitFor();
    const box = await page.evaluate(() =>
      document.querySelector('[data-slot="context-menu"]').getBoundingClientRect().toJSON(),
    );
    assert.equal(Math.round(box.right), 1280 - 8);
    assert.equal(Math.round(box.bottom), 800 - 8);
    await page.getByRole("option", { name: /Rename/ }).click();
    await page.getByTestId("context-result").filter({ hasText: "rename" }).waitFor();

    // Enter confirms the confirmation dialog, wherever the focus is.
    await page.getByRole("button", { name: "Delete request…" }).click();
    const dialog = page.getByRole("dialog", { name: "Delete request?" });
    await dialog.waitFor();
    await page.screenshot({ path: `${SHOTS}/confirm-dialog-light.png` });
    await page.keyboard.press("Enter");
    await dialog.waitFor({ state: "detached" });
    assert.equal(await page.getByTestId("dialog-result").innerText(), "Confirmed");

    // Open surfaces, for looking at: a menu and a select.
    await page.getByRole("button", { name: "Actions" }).click();
    await page.getByRole("menu", { name: "Actions" }).waitFor();
    await page.screenshot({ path: `${SHOTS}/menu-light.png` });
    await page.keyboard.press("Escape");
    await page.getByRole("button", { name: "Error toast" }).click();
    await page.getByRole("button", { name: /^GET/ }).click();
    await page.getByRole("listbox").waitFor();
    await animationsEnded(page.locator("body")); // the opening animations are over
    await page.screenshot({ path: `${SHOTS}/select-toast-light.png` });
    await page.close();
  } finally {
    await browser.close();
    await server.close();
  }
}
