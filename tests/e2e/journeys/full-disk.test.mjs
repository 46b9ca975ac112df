// The program's data directory sits on a small disk of its own that fills up while a member
// works. The window says once that changes cannot be stored and keeps the answers and tabs on
// screen; the request log keeps no torn line, so once there is room again the next request is
// logged and listed beside the one from before, and the next tab change is there after a
// restart.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { closeSync, mkdirSync, openSync, readFileSync, unlinkSync, writeSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  openRequestLogs,
  openSeededRequest,
  responsePanelText as panelText,
  rest,
  seedWorkspace,
  tabNamed,
  tabTitles,
  treeRow,
  urlShown,
  waitForTabTitle,
} from "./workspace.mjs";

const NOTICE = "Changes cannot be stored";
const noticeCount = (app) =>
  app.js(
    `return [...document.querySelectorAll("[data-sonner-toast]")].filter((t) => t.innerText.includes(${JSON.stringify(NOTICE)})).length`,
  );

// Answers every request with the marker of its URL.
async function startEchoOrigin() {
  const server = createServer((incoming, answer) => {
    const body = JSON.stringify({ marker: new URL(incoming.url, "http://origin").searchParams.get("n") });
    answer.writeHead(200, { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(body) });
    answer.end(body);
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    stop: () => new Promise((done) => server.close(done)),
  };
}

// Takes every free byte of the disk with one file, and keeps taking what the web view's own
// files give back, until released.
function holdDiskFull(dir) {
  const filler = join(dir, "filler");
  const fd = openSync(filler, "w");
  const take = () => {
    for (const size of [1 << 20, 4096, 1]) {
      const chunk = Buffer.alloc(size, 0x61);
      try {
        while (writeSync(fd, chunk) === size);
      } catch (error) {
        if (error.code !== "ENOSPC") throw error;
      }
    }
  };
  take();
  const timer = setInterval(take, 5);
  return {
    take,
    release() {
      clearInterval(timer);
      closeSync(fd);
      unlinkSync(filler);
    },
  };
}

let dataDir;

// The request's URL ends in "n=" and a marker; the user edits only its end, then sends.
async function send(ctx, marker, disk) {
  const { app, user } = ctx;
  const shown = await urlShown(app);
  const old = shown.slice(shown.lastIndexOf("n=") + 2);
  await user.click({ label: "URL" });
  await user.press("End");
  for (let i = 0; i < old.length; i += 1) await user.press("BackSpace");
  await user.type(marker, { into: { label: "URL" } });
  await until(async () => (await urlShown(app))?.endsWith(`n=${marker}`), { what: `the URL ending in n=${marker}` });
  disk?.take();
  await user.click({ button: "Send" });
  await until(async () => new RegExp(`"marker":\\s*"${marker}"`).test(await panelText(app)), {
    what: `the answer of the ${marker} request`,
  });
}

journey(
  "a full disk is told once, costs only what was sent meanwhile, and the next request is logged again",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startEchoOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      // Its log line is longer than a page of the disk, so the one written on the full disk
      // gets cut, however full the last page was.
      await rest(token, "POST", `/folder/${seed.folderId}/requests`, {
        name: "Long query",
        method: "GET",
        url: `${origin.url}/users?pad=${"p".repeat(4500)}&n=start`,
        params: [],
        headers: [],
        body_type: "none",
        body: "",
      });
      await openSeededRequest(ctx, origin.url, "Long query");
      await send(ctx, "before");

      const disk = holdDiskFull(dataDir);
      try {
        await send(ctx, "during", disk);
        await app.waitForText(NOTICE);
        // A tab opened and sent now is kept in the window.
        await user.click({ text: "Get user" });
        await waitForTabTitle(app, "Get user");
        disk.take();
        await user.click({ button: "Send" });
        await until(async () => /"marker":\s*null/.test(await panelText(app)), { what: "the answer of Get user" });
        assert.equal(await noticeCount(app), 1, "one notice");
      } finally {
        disk.release();
      }

      // Back to the first tab: with room again, this change stores the open tabs again.
      await user.click({ text: "Long query" });
      await until(async () => (await urlShown(app))?.endsWith("n=during"), { what: "the Long query tab" });
      await send(ctx, "after");
      await app.waitFor(
        `return ![...document.querySelectorAll("[data-sonner-toast]")].some((t) => t.innerText.includes(${JSON.stringify(NOTICE)}))`,
        "the notice gone once changes are stored again",
      );

      const lines = readFileSync(join(dataDir, "request_logs.jsonl"), "utf8").split("\n").filter(Boolean);
      assert.deepEqual(
        lines.map((line) => {
          try {
            const url = new URL(JSON.parse(line).url);
            return url.searchParams.get("n") ?? url.pathname;
          } catch {
            return `unreadable: ${line.slice(0, 40)}…${line.slice(-40)}`;
          }
        }),
        // Get user's short line still fitted the page the log already held.
        ["before", "/users/1", "after"],
        "no torn line in the log",
      );
      await openRequestLogs(ctx);
      await until(
        async () => {
          const shown = await app.js("return document.querySelector('[role=dialog]')?.innerText ?? ''");
          return shown.includes("n=after") && shown.includes("n=before");
        },
        { what: "both stored requests in the request log" },
      );
      await user.press("Escape");

      const open = await tabTitles(app);
      await app.restart();
      await treeRow(app, "Accounts API");
      await user.click({ text: "Accounts API" });
      await until(async () => JSON.stringify(await tabTitles(app).catch(() => [])) === JSON.stringify(open), {
        what: "the open tabs after a restart",
        state: async () =>
          `before: ${JSON.stringify(open)}, now: ${JSON.stringify(await tabTitles(app).catch(() => []))}`,
      });
      // The answer shown while the disk was full reached the disk once there was room.
      await user.click(await tabNamed(app, "Get user"));
      await until(async () => /"marker":\s*null/.test(await panelText(app)), {
        what: "Get user's answer from before the restart",
      });
    } finally {
      await origin.stop();
    }
  },
  {
    timeout: 180_000,
    // A disk of 32 MiB of its own for the program's data directory, in the journey's mounts.
    prepare: (dirs) => {
      dataDir = join(dirs.data, "com.quvo.desktop");
      mkdirSync(dataDir, { recursive: true, mode: 0o700 });
      execFileSync("mount", ["-t", "tmpfs", "-o", "size=32m,mode=0700", "tmpfs", dataDir]);
      return () => execFileSync("umount", ["-l", dataDir]);
    },
  },
);
