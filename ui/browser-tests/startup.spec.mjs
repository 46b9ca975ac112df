import assert from "node:assert/strict";
import { afterNextFrame, eventually, launchBrowser, scaled, serveDist } from "./harness.mjs";
import { WORKSPACE, startFixtureService } from "./fixtureService.mjs";
import { testBuild } from "./testBuild.mjs";

// Start-up, root gate and error handling in a real browser, against a loopback service.
const TOKEN = "tok-browser-1";

async function until(check, what, timeout = 10000) {
  const end = Date.now() + scaled(timeout);
  while (!check()) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((ok) => setTimeout(ok, 25));
  }
}

/** A task of the page's own, which the page's fake clock does not hold back. */
const pageTask = (page) =>
  page.evaluate(
    () =>
      new Promise((done) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => done();
        channel.port2.postMessage(null);
      }),
  );

/**
 * Follows the page's requests. `quiet()` resolves once none is in flight and the page has run a
 * task since: what the page set off has been asked and answered, and the answers taken in.
 */
function followRequests(page) {
  const inFlight = new Set();
  page.on("request", (request) => inFlight.add(request));
  for (const end of ["requestfinished", "requestfailed"]) page.on(end, (request) => inFlight.delete(request));
  return {
    async quiet() {
      for (;;) {
        await pageTask(page);
        if (inFlight.size === 0) return;
        const left = await eventually(
          () => inFlight.size,
          (count) => count === 0,
        );
        assert.equal(left, 0, `still in flight: ${[...inFlight].map((r) => r.url())}`);
      }
    },
  };
}

export default async function startup() {
  const service = await startFixtureService();
  const build = await testBuild();
  const site = await serveDist(build.root);
  const browser = await launchBrowser({ servicePort: new URL(service.url).port });

  /** A fresh page; signed in means the marker holds a token an earlier version left there. */
  async function open(path, { signedIn = false, clock = false } = {}) {
    const page = await browser.context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    const requests = followRequests(page);
    // What the page does next has had its turn: its requests answered and a frame drawn.
    const idle = async () => {
      await requests.quiet();
      await afterNextFrame(page);
    };
    if (clock) await page.clock.install();
    if (signedIn) {
      await page.addInitScript((token) => {
        if (!sessionStorage.getItem("seeded")) {
          sessionStorage.setItem("seeded", "1");
          localStorage.setItem("memberSession", JSON.stringify({ member_token: token }));
        }
      }, TOKEN);
    }
    await page.goto(site.url + path);
    return { page, errors, idle };
  }

  try {
    {
      // Not signed in: straight to "/login", and the list is never asked for.
      const { page, errors } = await open("/");
      await page.waitForURL(`${site.url}/login`);
      await page.locator('[data-page="sign-in"]').waitFor();
      assert.equal(service.listCalls(), 0);
      // The page's own address, as the shell opens it, is the root route.
      await page.goto(site.url + "/index.html");
      await page.waitForURL(`${site.url}/login`);
      assert.deepEqual(errors, []);
      await page.close();
    }

    {
      // No workspace of any kind: asked again every 5 seconds until one appears, then never.
      service.state.mode = "empty";
      const before = service.listCalls();
      const { page, idle } = await open("/", { signedIn: true, clock: true });
      await until(() => service.listCalls() === before + 1, "the first list call");
      await page.locator('[data-page="workspace"]').waitFor();
      await page.getByRole("status", { name: "Loading application" }).waitFor({ state: "detached" });
      const calls = service.state.requests.filter((r) => r.path === "/api/users/workspaces");
      assert.equal(calls.at(-1).authorization, `Bearer ${TOKEN}`, "the stored token goes with the call");
      assert.equal(
        await page.evaluate(() => localStorage.getItem("memberSession")),
        "{}",
        "no clear-text token stays behind",
      );

      // The clock runs on its own between jumps, so the first wait is bounded from both sides:
      // nothing 3 s after the answer, a call by 5 s. Each answer is taken in before the next
      // jump, or the jump's call would join the one still running.
      await page.clock.fastForward(3000);
      await idle();
      assert.equal(service.listCalls(), before + 1, "nothing after 3 s");
      await page.clock.fastForward(2000);
      await until(() => service.listCalls() === before + 2, "list call 2");
      await idle();
      await page.clock.fastForward(5000);
      await until(() => service.listCalls() === before + 3, "list call 3");
      service.state.mode = "invited";
      await idle();
      await page.clock.fastForward(5000);
      await until(() => service.listCalls() === before + 4, "the call that finds a workspace");
      // The workspace it found is shown: the page has taken that answer in.
      await page.getByText(WORKSPACE.name, { exact: true }).first().waitFor();
      await idle();
      await page.clock.fastForward(5000);
      await idle();
      await page.clock.fastForward(5000);
      await idle();
      assert.equal(service.listCalls(), before + 4, "polling stops once a workspace exists");
      await page.close();
    }

    {
      // A failing list (after the cache's one retry): the load-error page with the service's text.
      service.state.mode = "fail";
      const before = service.listCalls();
      const { page } = await open("/", { signedIn: true });
      // Until the list has settled (the retry waits a second) the loading overlay covers all.
      await page.getByRole("status", { name: "Loading application" }).waitFor();
      const alert = page.getByRole("alert");
      await alert.getByText("Workspace store is down").waitFor({ timeout: scaled(15000) });
      assert.equal(await page.getByRole("status", { name: "Loading application" }).count(), 0);
      assert.equal(service.listCalls(), before + 2, "one call and one retry");
      await alert.getByText("Something went wrong").waitFor();
      await page.getByRole("button", { name: "Test Connection" }).click();
      await page.getByText("Server is reachable.").waitFor();
      assert.ok(
        service.state.requests.some((r) => r.method === "HEAD" && r.path === "/api/users"),
        "HEAD to the base address",
      );
      // "Try again" brings the workspace window once the service answers.
      service.state.mode = "own";
      await page.getByRole("button", { name: "Try again" }).click();
      await page.locator('[data-page="workspace"]').waitFor();
      assert.equal(await alert.count(), 0);
      await page.close();
    }

    {
      // A refused token: the session-expired dialog, never the load-error page, and no redirect
      // until its button is pressed.
      service.state.mode = "refused";
      const { page, idle } = await open("/", { signedIn: true });
      const dialog = page.getByRole("dialog", { name: "Session expired" });
      await dialog.getByText("Your session has ended").waitFor();
      await idle();
      assert.equal(new URL(page.url()).pathname, "/");
      assert.equal(await page.getByRole("alert").count(), 0);
      assert.equal(await page.evaluate(() => localStorage.getItem("memberSession")), null);
      await page.getByRole("button", { name: "Sign in again" }).click();
      await page.waitForURL(`${site.url}/login`);
      await page.close();
    }

    {
      // Any other path renders no page.
      const { page, errors, idle } = await open("/no-such-page");
      await idle();
      assert.equal(await page.locator(".pm-app").count(), 0);
      assert.equal(new URL(page.url()).pathname, "/no-such-page");
      assert.deepEqual(errors, []);
      await page.close();
    }

    {
      // The rejection filter drops cancellations and the window refusals; others take their
      // course. Error reports leave without secrets, and never for a cancellation.
      service.state.mode = "own";
      const { page, errors, idle } = await open("/", { signedIn: true });
      await page.locator('[data-page="workspace"]').waitFor();
      await page.evaluate(() => {
        const canceled = new Error("request aborted");
        canceled.name = "Canceled";
        void Promise.reject("Canceled");
        void Promise.reject(canceled);
        void Promise.reject(new Error("window.destroy not allowed by ACL"));
        void Promise.reject(new Error("Request Canceled by user"));
        void Promise.reject(new Error("fs.write_text_file not allowed by ACL"));
        void Promise.reject(new Error("login failed for Bearer sekrit-42"));
      });
      await until(() => errors.length >= 3, "the reported rejections");
      await idle();
      assert.deepEqual(
        errors.sort(),
        [
          "Request Canceled by user",
          "fs.write_text_file not allowed by ACL",
          "login failed for Bearer sekrit-42",
        ].sort(),
      );
      await until(
        () =>
          ["login failed for Bearer", "fs.write_text_file not allowed by ACL"].every((text) =>
            service.state.reports.some((r) => r.includes(text)),
          ),
        "the error reports",
      );
      await idle();
      const reports = service.state.reports.join("\n");
      assert.ok(reports.includes("login failed for Bearer [Filtered]"), "the token is scrubbed");
      assert.ok(!reports.includes("sekrit-42"), "the token never leaves");
      assert.ok(!reports.includes(TOKEN), "nor the member's token");
      assert.ok(!reports.includes("Canceled"), "cancellations are never reported");
      assert.ok(reports.includes("fs.write_text_file not allowed by ACL"), "other refusals are");
      await page.close();
    }

    {
      // An unreachable service: the load-error page, and the connection test says so.
      await service.close();
      const { page } = await open("/", { signedIn: true });
      const alert = page.getByRole("alert");
      await alert.waitFor({ timeout: scaled(15000) });
      await alert.getByText("Network Error").waitFor();
      await page.getByRole("button", { name: "Test Connection" }).click();
      await page.getByText("Cannot reach the server.").waitFor();
      // Logout signs out and reloads the interface at the sign-in page.
      await page.getByRole("button", { name: "Logout" }).click();
      await page.waitForURL(`${site.url}/login`);
      assert.equal(await page.evaluate(() => localStorage.getItem("memberSession")), null);
      await page.close();
    }
  } finally {
    await browser.close();
    await site.close();
    await service.close().catch(() => undefined);
  }
}
