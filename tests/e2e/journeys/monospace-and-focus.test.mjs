// In the real web view the URL field and the code boxes are drawn in the stored JetBrains Mono
// (without it WebKitGTK fell back to a serif Courier clone), and a keyboard user sees where the
// focus is: Tab from the URL field reaches the editor's sub-tabs, each showing the accent ring.
import assert from "node:assert/strict";
import { journey, service } from "../harness.mjs";
import { enterAsNewMember, openSeededRequest, seedWorkspace, startOrigin } from "./workspace.mjs";

const ACCENT = "rgb(255, 108, 55)";

journey(
  "the URL field is drawn in the stored monospaced face, and keyboard focus shows the accent ring",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      await seedWorkspace(token, { origin: origin.url });
      await openSeededRequest(ctx, origin.url);

      await app.waitFor(
        `await document.fonts.ready;
       const url = document.querySelector('[aria-label="URL"]');
       return getComputedStyle(url).fontFamily.startsWith('"JetBrains Mono"') &&
         [...document.fonts].some((f) => f.family.replace(/"/g, "") === "JetBrains Mono" && f.weight === "400" && f.status === "loaded");`,
        "the URL field in the stored JetBrains Mono",
      );

      // From the URL field Tab goes on to the editor's sub-tabs, and the arrow keys along them;
      // the focused sub-tab shows the ring each time.
      const focusedTab = `
      await new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok)));
      const el = document.activeElement;
      if (!el?.classList.contains("pm-tab-btn")) return null;
      const s = getComputedStyle(el);
      return { tab: el.textContent.trim(), outline: s.outlineStyle + " " + s.outlineWidth + " " + s.outlineColor };`;
      await user.click({ label: "URL" });
      let first = null;
      for (let i = 0; i < 12 && !first; i++) {
        await user.press("Tab");
        first = await app.js(focusedTab);
      }
      assert.ok(first, "Tab reaches an editor sub-tab");
      await user.press("Right");
      const second = await app.js(focusedTab);
      assert.notEqual(second?.tab, first.tab, "the arrow key moves along the sub-tabs");
      for (const { tab, outline } of [first, second])
        assert.equal(outline, `solid 2px ${ACCENT}`, `the ring on the sub-tab ${tab}`);
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
