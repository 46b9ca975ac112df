// The window names one installed version: the toolbar's badge and the sidebar's footer show the
// version the program was built with, in the same form.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { journey } from "../harness.mjs";
import { enterSeededWorkspace, startOrigin } from "./workspace.mjs";

const built = JSON.parse(readFileSync(new URL("../../../config/app.json", import.meta.url), "utf8")).version;

journey("the toolbar and the sidebar show the same installed version", async (ctx) => {
  const { app } = ctx;
  const origin = await startOrigin();
  try {
    await enterSeededWorkspace(ctx, origin);
    const labels = await app.waitFor(
      `const badge = document.querySelector('[title="Installed app version"]');
       const footer = [...document.querySelectorAll("aside *")].find((el) => el.children.length === 0 && el.textContent === "QUVO Team")?.parentElement;
       const footerVersion = footer && [...footer.children].at(-1);
       return badge && footerVersion && footerVersion !== footer.children[0] ? { badge: badge.textContent, footer: footerVersion.textContent } : null;`,
      "both version labels",
    );
    assert.deepEqual(labels, { badge: `v${built}`, footer: `v${built}` });
  } finally {
    await origin.stop();
  }
});
