import assert from "node:assert/strict";
import { IMPOSED, axeViolations, describeViolation, isImposed } from "./axe.mjs";
import { launchBrowser, openGallery, serveDist } from "./harness.mjs";
import { testBuild } from "./testBuild.mjs";

// The component kit in a real browser engine: keyboard focus rings, placeholder shapes, the
// context menu's surface and keys, and an accessibility check of the gallery in both themes.
const ACCENT = "rgb(255, 108, 55)";

/** Where keyboard focus lands, and the element that must then draw the accent ring. */
const FOCUS_TARGETS = [
  ["button", 'role=button[name="Settings"]', null],
  ["menu trigger", 'role=button[name="Actions"]', null],
  ["tab", 'role=tab[name="Params"]', null],
  ["solid tab", 'role=tab[name="General"]', null],
  ["select trigger", '[data-slot="trigger"] >> nth=0', null],
  ["switch", 'role=switch[name="System proxy for requests"]', '[data-slot="switch-track"]'],
  ["checkbox", 'role=checkbox[name="Enabled"]', '[data-slot="checkbox"]'],
];

/** The ring's colour as drawn (after colour transitions): an outline of 2 px or more, or a ring of shadow. */
async function ringOf(page, target, part) {
  return page.locator(target).evaluate(async (el, part) => {
    const ringEl = part ? el.closest("label").querySelector(part) : el;
    // Reading the running transitions brings the style up to date, so one just started is among them.
    const running = ringEl.getAnimations().filter((a) => a.playState === "running");
    await Promise.all(running.map((a) => a.finished.catch(() => undefined)));
    const style = getComputedStyle(ringEl);
    const outline = style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2 ? style.outlineColor : null;
    const shadow = /rgb\(255, 108, 55\)/.test(style.boxShadow) ? "rgb(255, 108, 55)" : null;
    return outline ?? shadow;
  }, part);
}

async function tabTo(page, target) {
  const element = await page.locator(target).elementHandle();
  for (let i = 0; i < 200; i++) {
    await page.keyboard.press("Tab");
    if (await element.evaluate((el) => el === document.activeElement)) return;
  }
  throw new Error(`Tab never reached ${target}`);
}

export default async function kit() {
  const build = await testBuild();
  const server = await serveDist(build.root);
  const browser = await launchBrowser();
  const axeResults = {};
  try {
    for (const theme of ["dark", "light"]) {
      const { page, errors } = await openGallery(browser.context, server.url, theme, { width: 1280, height: 1400 });

      // Every kit control kind draws the accent ring on keyboard focus, and none after a click.
      // A click on the page's empty corner takes the focus away first.
      const corner = () => page.locator("body").click({ position: { x: 5, y: 5 } });
      for (const [kind, target, part] of FOCUS_TARGETS) {
        await corner();
        await tabTo(page, target);
        assert.equal(await ringOf(page, target, part), ACCENT, `${theme}: ${kind} shows the ring on keyboard focus`);
        await corner();
        // A switch or a check box is clicked where it is drawn; its own input is hidden.
        await (
          part ? page.locator("label", { has: page.locator(target) }).locator(part) : page.locator(target)
        ).click();
        assert.equal(await ringOf(page, target, part), null, `${theme}: ${kind} shows no ring after a click`);
      }

      // The caller's shape wins over the block's own rounding: a pill and a circle.
      const radii = await page.getByTestId("skeleton-shapes").evaluate((el) =>
        [...el.querySelectorAll('[data-slot="skeleton"]')].map((s) => ({
          radius: parseFloat(getComputedStyle(s).borderTopLeftRadius),
          height: s.getBoundingClientRect().height,
        })),
      );
      assert.equal(radii.length, 2);
      for (const { radius, height } of radii)
        assert.ok(radius >= height / 2, `${theme}: skeleton radius ${radius} for height ${height}`);

      // The context menu: the list box surface, the focus, arrows and Enter.
      const region = page.getByTestId("context-region");
      await region.click({ button: "right" });
      const list = page.getByRole("listbox", { name: "Context menu" });
      await list.waitFor();
      const surface = await list.evaluate((el) => {
        const s = getComputedStyle(el);
        return {
          border: s.borderTopWidth,
          style: s.borderTopStyle,
          radius: s.borderTopLeftRadius,
          shadow: s.boxShadow,
        };
      });
      assert.deepEqual(
        { border: surface.border, style: surface.style, radius: surface.radius },
        { border: "1px", style: "solid", radius: "10px" },
        `${theme}: context menu surface`,
      );
      assert.match(surface.shadow, /0px 8px 32px/);
      assert.ok(await list.evaluate((el) => el.contains(document.activeElement)), `${theme}: the menu takes the focus`);
      await page.keyboard.press("ArrowDown"); // Rename → Duplicate
      await page.keyboard.press("ArrowDown"); // → Copy (Paste is disabled and skipped after it)
      await page.keyboard.press("ArrowDown"); // → Delete
      await page.keyboard.press("Enter");
      await list.waitFor({ state: "detached" });
      assert.equal(await page.getByTestId("context-result").innerText(), "→ delete");
      // Opened from the keyboard (the focus stays where it was), closed with Escape.
      await page.getByRole("button", { name: "Actions" }).focus();
      await region.evaluate((el) =>
        el.dispatchEvent(
          new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 300, clientY: 300 }),
        ),
      );
      await list.waitFor();
      assert.ok(await list.evaluate((el) => el.contains(document.activeElement)));
      await page.keyboard.press("Escape");
      await list.waitFor({ state: "detached" });
      assert.ok(
        await page.getByRole("button", { name: "Actions" }).evaluate((el) => el === document.activeElement),
        `${theme}: focus comes back`,
      );

      // A menu keeps one icon column: labels with and without an icon start at the same place.
      await page.getByRole("button", { name: "Actions" }).click();
      const menu = page.getByRole("menu", { name: "Actions" });
      await menu.waitFor();
      const starts = await menu.evaluate((el) =>
        [...el.querySelectorAll('[role="menuitem"]')].map((item) =>
          Math.round(item.querySelector(".truncate").getBoundingClientRect().left),
        ),
      );
      assert.equal(new Set(starts).size, 1, `${theme}: menu labels start at ${starts}`);
      await page.keyboard.press("Escape");
      await menu.waitFor({ state: "detached" });

      // Style-sheet rules, on rows made for the purpose.
      const sheet = await page.evaluate(() => {
        const host = document.createElement("div");
        host.innerHTML = `
          <div class="pm-tree-row" data-k="plain"><span class="pm-tree-guide"></span></div>
          <div class="pm-tree-row" data-active="true" data-k="active"><span class="pm-tree-guide"></span></div>
          <div class="pm-tree-row" data-active="true" data-folder-active="true" data-k="both"><span class="pm-tree-guide"></span></div>
          <div class="monaco-editor"><div class="replace-widget visible" data-k="replace" style="position:absolute"></div><div class="replace-widget" data-k="replace-hidden" style="position:absolute"></div></div>`;
        document.querySelector(".pm-app").append(host);
        const el = (k) => host.querySelector(`[data-k="${k}"]`);
        const guide = (k) => getComputedStyle(el(k).querySelector(".pm-tree-guide")).opacity;
        const out = {
          plainGuide: guide("plain"),
          activeGuide: guide("active"),
          both: getComputedStyle(el("both")).backgroundColor,
        };
        const replace = getComputedStyle(el("replace"));
        Object.assign(out, {
          replaceTop: replace.top,
          replaceRight: replace.right,
          hidden: getComputedStyle(el("replace-hidden")).visibility,
        });
        host.remove();
        return out;
      });
      assert.deepEqual(
        sheet,
        {
          plainGuide: theme === "dark" ? "0.55" : "0.85",
          activeGuide: "1",
          both: theme === "dark" ? "rgba(255, 255, 255, 0.07)" : "rgba(0, 0, 0, 0.06)",
          replaceTop: "72px",
          replaceRight: "16px",
          hidden: "hidden",
        },
        `${theme}: style-sheet rules`,
      );

      // Accessibility of the whole gallery, with a toast shown.
      await page.getByRole("button", { name: "Error toast" }).click();
      await page.locator('[data-sonner-toast][data-type="error"]').waitFor();
      const toastLook = await page.locator('[data-sonner-toast][data-type="error"]').evaluate((el) => ({
        font: getComputedStyle(el).fontFamily,
        icon: getComputedStyle(el.querySelector("[data-icon]")).color,
      }));
      assert.match(toastLook.font, /^PlusJakartaSans/, `${theme}: toast font`);
      assert.equal(
        toastLook.icon,
        theme === "dark" ? "rgb(239, 91, 91)" : "rgb(209, 59, 59)",
        `${theme}: the error toast's icon in the danger colour`,
      );
      const violations = await axeViolations(page);
      const unexpected = violations.filter((v) => !isImposed(v));
      axeResults[theme] = {
        violations: violations.length,
        imposed: IMPOSED.map(
          (i) => `${violations.filter((v) => v.rule === "color-contrast" && i.test(v)).length} × ${i.reason}`,
        ),
      };
      axeResults[theme].unexpected = unexpected.map(describeViolation);
      assert.deepEqual(errors, []);
      await page.close();
    }
    console.log(`     axe: ${JSON.stringify(axeResults, null, 1)}`);
    for (const theme of ["dark", "light"])
      assert.deepEqual(axeResults[theme].unexpected, [], `${theme}: axe violations`);
  } finally {
    await browser.close();
    await server.close();
  }
}
