// With more tabs open than the bar can show, the active tab is always scrolled into view: as
// each tab opens, when the member goes back to an early one, when the Environments tab opens,
// when the project comes back into view, and after a restart.
import { journey, until } from "../harness.mjs";
import { enterSeededWorkspace, rest, startOrigin, treeRow } from "./workspace.mjs";

const EXTRA = Array.from({ length: 10 }, (_, i) => `Endpoint ${String(i + 1).padStart(2, "0")}`);

// The active tab's title and whether it lies wholly inside the visible part of the row.
const activeTab = (app) =>
  app.js(`
    const row = document.querySelector('[role=tablist][aria-label="Open tabs"]');
    const tab = row?.querySelector('[role=tab][aria-selected=true]');
    if (!tab) return null;
    const r = row.getBoundingClientRect();
    const t = tab.getBoundingClientRect();
    return { title: tab.textContent, inView: t.left >= r.left - 0.5 && t.right <= r.right + 0.5, scrolled: row.scrollLeft, overflow: row.scrollWidth > row.clientWidth };`);

async function shownActive(app, name) {
  let last = null;
  await until(
    async () => {
      last = await activeTab(app);
      return last?.title.includes(name) && last.inView;
    },
    { what: `the tab ${name} active and in view`, state: async () => JSON.stringify(last) },
  );
  return last;
}

async function openFromTree({ app, user }, name) {
  await treeRow(app, name);
  await user.click({ text: name });
  return shownActive(app, name);
}

journey(
  "the active tab stays in view with a dozen tabs open",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const { token, seed } = await enterSeededWorkspace(ctx, origin);
      for (const name of EXTRA)
        await rest(token, "POST", `/folder/${seed.folderId}/requests`, {
          name,
          method: "GET",
          url: `${origin.url}/${name}`,
          params: [],
          headers: [],
          body_type: "none",
          body: "",
        });
      await user.click({ text: "Accounts API" });
      await treeRow(app, "Users");
      await user.click({ text: "Users" });

      for (const name of ["List users", "Get user", ...EXTRA]) await openFromTree(ctx, name);
      const last = await activeTab(app);
      if (!last.overflow || last.scrolled === 0)
        throw new Error(`the row should overflow and be scrolled: ${JSON.stringify(last)}`);

      // Back to the first tab, far to the left, and to the last again.
      await openFromTree(ctx, "List users");
      await openFromTree(ctx, EXTRA.at(-1));

      // The Environments tab opens first in the row, at the far left.
      await user.click({ selector: '[data-tour="environments-btn"]' });
      await shownActive(app, "Environments");
      await openFromTree(ctx, EXTRA.at(-1));

      // Another project in view hides these tabs; coming back shows the active one again.
      await rest(token, "POST", `/workspace/${seed.workspaceId}/projects`, { name: "Billing API", color: "#10b981" });
      await treeRow(app, "Billing API");
      await user.click({ text: "Billing API" });
      await app.waitFor(
        `return ![...document.querySelectorAll('[role=tab]')].some((t) => t.textContent.includes(${JSON.stringify(EXTRA[0])}))`,
        "Billing API's own tabs",
      );
      await user.click({ text: "Accounts API" });
      await shownActive(app, EXTRA.at(-1));

      await app.restart();
      await treeRow(app, "Accounts API");
      await user.click({ text: "Accounts API" });
      await shownActive(app, EXTRA.at(-1));
    } finally {
      await origin.stop();
    }
  },
  { timeout: 240_000 },
);
