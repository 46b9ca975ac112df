// Every tab keeps its last response when the member goes to another workspace and back, and
// "Close all" is remembered: after a restart the closed tabs stay closed.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import {
  SWITCHER,
  enterAsNewMember,
  mark,
  memberTabsKey,
  openSeededRequest,
  rest,
  seedWorkspace,
  startOrigin,
  treeRow,
  urlShown,
} from "./workspace.mjs";

const tabTitles = (app) =>
  app.js("return [...document.querySelectorAll('[data-tab-id]')].map((t) => t.textContent.trim())");
const toolbarName = (app) =>
  app.js("return document.querySelector('[role=toolbar][aria-label=Workspace]')?.textContent ?? null");
// The response viewer may indent and use non-breaking spaces: compared without any spacing.
const showsHit = (app, hit, timeout = 20_000) =>
  app.waitFor(
    `return document.body.innerText.replace(/\\s+/g, "").includes('"hit":${hit},')`,
    `the answer of hit ${hit}`,
    timeout,
  );
const storedTabs = async (app, key) =>
  JSON.parse((await app.storage("quvo-pm-open-tabs-v2")) ?? "{}")[key]?.tabs ?? null;

async function switchTo(ctx, name) {
  const { app, user } = ctx;
  await user.click({ selector: SWITCHER });
  await user.click(
    await mark(
      app,
      `workspace-${name}`,
      `return [...document.querySelectorAll('[data-workspace-id] > button')].find((b) => b.textContent.includes(${JSON.stringify(name)}))`,
    ),
  );
  await until(async () => (await toolbarName(app))?.startsWith(name), { what: `${name} active` });
}

journey(
  "tabs keep their responses across workspaces, and Close all outlives a restart",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const mobile = service.newMobile();
      const token = await enterAsNewMember(ctx, mobile);
      const seed = await seedWorkspace(token, { origin: origin.url });
      await rest(token, "POST", "/workspaces", { name: "Second Space" });
      await openSeededRequest(ctx, origin.url, "Get user");
      await user.click({ button: "Send" });
      await showsHit(app, 1, 45_000);
      await treeRow(app, "List users");
      await user.click({ text: "List users" });
      await until(async () => (await urlShown(app)) === `${origin.url}/users`, { what: "List users in the editor" });
      await user.click({ button: "Send" });
      await showsHit(app, 2, 45_000);

      // Away and back: the active tab and the other one both show their last response.
      await switchTo(ctx, "Second Space");
      await switchTo(ctx, "Journey Space");
      await treeRow(app, "Accounts API");
      await user.click({ text: "Accounts API" });
      await until(async () => (await tabTitles(app).catch(() => [])).length === 2, {
        what: "both tabs back",
        state: async () => JSON.stringify(await tabTitles(app)),
      });
      await until(async () => (await urlShown(app)) === `${origin.url}/users`, { what: "the same active tab" });
      await showsHit(app, 2, 20_000);
      await user.click(
        await mark(
          app,
          "get-user-tab",
          `return [...document.querySelectorAll('[data-tab-id]')].find((t) => t.textContent.includes("Get user"))`,
        ),
      );
      await until(async () => (await urlShown(app)) === `${origin.url}/users/1`, { what: "Get user in the editor" });
      await showsHit(app, 1, 20_000);
      assert.equal(origin.hits.length, 2, "nothing was sent again");

      // Close all, then a restart: no tab comes back.
      await user.click(
        await mark(
          app,
          "get-user-tab-again",
          `return [...document.querySelectorAll('[data-tab-id]')].find((t) => t.textContent.includes("Get user"))`,
        ),
        { button: 3 },
      );
      await user.click(
        await mark(
          app,
          "close-all",
          `return [...document.querySelectorAll('[role="option"]')].find((o) => o.textContent === "Close all")`,
        ),
      );
      await until(async () => (await tabTitles(app)).length === 0, { what: "no tab open" });
      await until(
        async () => (await storedTabs(app, memberTabsKey(mobile, seed.workspaceId, seed.projectId)))?.length === 0,
        {
          what: "the closed tabs stored",
        },
      );
      await app.restart();
      await treeRow(app, "Accounts API");
      await user.click({ text: "Accounts API" });
      await treeRow(app, "Users");
      await user.click({ text: "Users" });
      await treeRow(app, "List users");
      assert.deepEqual(await tabTitles(app), [], "the closed tabs stay closed");
    } finally {
      await origin.stop();
    }
  },
  { timeout: 200_000 },
);
