// What the window keeps of an answer for showing it again is a shortened copy: a long body cut,
// JSON re-indented, credential headers masked on disk. A member saves an example from a tab
// shown again and gets the whole answer; an NDJSON answer is kept as it came; after a restart,
// where only the cut copy is left, the window says so and saves nothing; and a display file
// damaged by hand to hold a body of megabytes is read within the limits of a written one.
import assert from "node:assert/strict";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  memberDisplayKey,
  openSeededRequest,
  seedWorkspace,
  serviceRequest,
  tabNamed,
  treeRow,
  urlShown,
} from "./workspace.mjs";

// About 80,000 characters of compact JSON: far past what the display store keeps of a body.
const users = JSON.stringify(
  Array.from({ length: 700 }, (_, i) => ({ id: i + 1, name: `User ${i + 1}`, email: `user${i + 1}@example.com` })),
);
const cookies = { "Set-Cookie": "sid=abc123; HttpOnly", "X-Session-Id": "session-42" };
// About 1.4 MB of records, one JSON object a line.
const records = Array.from(
  { length: 14_000 },
  (_, i) => JSON.stringify({ id: i, name: `record ${i}`, pad: "x".repeat(60) }) + "\n",
).join("");
const CUT_LEFT = "Only the shortened copy of this response is left since the restart";

function startAnswers() {
  const server = createServer((incoming, answer) => {
    const [type, body, extra] =
      incoming.url === "/users" ? ["application/json", users, cookies] : ["application/x-ndjson", records, {}];
    answer.writeHead(200, { "Content-Type": type, "Content-Length": Buffer.byteLength(body), ...extra });
    answer.end(body);
  });
  return new Promise((done) =>
    server.listen(0, "127.0.0.1", () =>
      done({
        url: `http://127.0.0.1:${server.address().port}`,
        stop: () => new Promise((closed) => server.close(closed)),
      }),
    ),
  );
}

const stored = (app, key) =>
  app.js(`return await window.__QUVO__.invoke('get_response_display_cmd', { key: ${JSON.stringify(key)} })`);
const asText = (value) => (typeof value === "string" ? value : JSON.stringify(value));
const examplesOf = async (token, seed) =>
  (await serviceRequest(token, seed.workspaceId, seed.requestId))?.examples ?? [];
const shownText = (app) =>
  app.js("return document.querySelector('.pm-response-panel')?.innerText.replace(/\\s+/g, '') ?? ''");

async function showTab(ctx, title, url) {
  await ctx.user.click(await tabNamed(ctx.app, title));
  await until(async () => (await urlShown(ctx.app)) === url, { what: `the tab ${title} shown` });
}

async function openProjectAgain({ app, user }) {
  await treeRow(app, "Accounts API");
  await user.click({ text: "Accounts API" });
}

journey(
  "stored answers: an example gets the whole answer, NDJSON stays as it came, a cut copy is never saved, a damaged file stays bounded",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startAnswers();
    try {
      const mobile = service.newMobile();
      const token = await enterAsNewMember(ctx, mobile);
      const seed = await seedWorkspace(token, { origin: origin.url });
      const usersKey = memberDisplayKey(mobile, `request:${seed.requestId}`);
      const recordsKey = memberDisplayKey(mobile, `request:${seed.getUserId}`);

      await openSeededRequest(ctx, origin.url, "List users");
      await user.click({ button: "Send" });
      await until(async () => (await shownText(app)).includes('"User1"'), {
        what: "the answer shown",
        timeout: 45_000,
      });

      // The NDJSON answer on the other tab; leaving for it keeps the users answer as its copy.
      await openSeededRequest(ctx, origin.url, "Get user");
      await user.click({ button: "Send" });
      const kept = await until(async () => (await stored(app, recordsKey))?.response, {
        what: "the NDJSON answer in the display store",
        timeout: 45_000,
      });
      assert.equal(kept.body, records.slice(0, 48_000) + "\n… [truncated for storage]", "NDJSON kept as it came");

      await showTab(ctx, "List users", `${origin.url}/users`);
      await until(async () => (await shownText(app)).includes('"User1"'), { what: "the stored copy shown again" });
      await user.click({ button: "Save as Example" });
      await user.click({ button: "Save example" });
      const [example] = await until(
        async () => {
          const saved = await examplesOf(token, seed);
          return saved.length === 1 && saved;
        },
        { what: "the example on the service" },
      );
      assert.equal(asText(example.response), users, "the whole answer was saved, not the stored copy");
      const info = JSON.parse(asText(example.response_info));
      const headers = Object.fromEntries(Object.entries(info.headers).map(([k, v]) => [k.toLowerCase(), v]));
      assert.equal(headers["set-cookie"], cookies["Set-Cookie"]);
      assert.equal(headers["x-session-id"], cookies["X-Session-Id"]);

      // After a restart only the cut, masked copy is left: the window says so and saves nothing.
      await until(async () => (await stored(app, usersKey))?.response?.headers, { what: "the users copy on disk" });
      await app.restart();
      await openProjectAgain(ctx);
      await until(async () => (await urlShown(app)) === `${origin.url}/users`, { what: "the users tab back" });
      await until(async () => (await shownText(app)).includes('"User1"'), { what: "the copy shown after the restart" });
      await user.click({ button: "Save as Example" });
      await app.waitForText(CUT_LEFT);
      assert.equal(
        await app.js(
          "return [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Save example')",
        ),
        false,
        "no name asked for a copy that cannot be saved",
      );
      assert.equal((await examplesOf(token, seed)).length, 1, "nothing more was saved");

      // A display file damaged by hand: twenty megabytes in one body are read as a written body.
      await app.quit();
      const dir = ctx.desktop.dirs.data;
      const file = readdirSync(dir, { recursive: true })
        .map((name) => join(dir, String(name)))
        .find((path) => path.endsWith("response_display.json"));
      assert.ok(file, "the display file on disk");
      const store = JSON.parse(readFileSync(file, "utf8"));
      store.entries[usersKey].response.body = JSON.stringify(["y".repeat(20_000_000)]);
      writeFileSync(file, JSON.stringify(store));
      await app.launch();
      const back = await until(async () => (await stored(app, usersKey))?.response, {
        what: "the damaged entry read back",
      });
      assert.ok(back.body.length < 48_100, `the body read back is cut (${back.body.length} characters)`);
      await openProjectAgain(ctx);
      await until(async () => (await shownText(app)).includes("yyyy"), { what: "the damaged entry shown" });
      // Its end, as the member scrolls there: the body was cut as a written one is.
      await user.click({ selector: ".pm-response-panel .pm-code-editor .view-line" });
      await until(
        async () => {
          await user.press("ctrl+End");
          return (await shownText(app)).includes("…[truncatedforstorage]");
        },
        { every: 1000, what: "the end of the cut body in view" },
      );
    } finally {
      await origin.stop();
    }
  },
  { timeout: 240_000 },
);
