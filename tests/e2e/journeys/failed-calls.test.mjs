// What a user reads when the service does not answer or refuses: a sign-in step that gets no
// answer within the engine's limit says "Network error" (never the engine's own wording), a
// refusal of several lines keeps them, "Check for updates" while the release list fails says
// that the check failed, and a workspace list without an answer shows "Network error" on the
// load-error page.
import assert from "node:assert/strict";
import { journey, service, signIn } from "../harness.mjs";

/** The first shown toast whose title contains `part`: its text and the lines it is laid out on. */
const toastWith = (app, part) =>
  app.waitFor(
    `const title = [...document.querySelectorAll('[data-sonner-toast] [data-title]')].find((t) => t.textContent.includes(${JSON.stringify(part)}));
    if (!title) return null;
    const range = document.createRange();
    range.selectNodeContents(title);
    return { text: title.textContent, lines: new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size };`,
    `a toast with ${JSON.stringify(part)}`,
    30_000,
  );

journey(
  "a sign-in step without an answer says Network error, and a refusal keeps its lines",
  async ({ app, user }) => {
    await app.waitForPath("/login", 20_000);
    await user.click({ placeholder: "Phone number" });
    await user.type(service.newMobile());
    // Held past the engine's 20 seconds: the call ends with no answer at all.
    await service.control("POST", "/faults", { operation: "login", count: 1, delay_ms: 21_000 });
    try {
      await user.click({ button: "Send verification code" });
      assert.equal((await toastWith(app, "Network error")).text, "Network error");
      const page = await app.js("return document.body.innerText");
      assert.doesNotMatch(page, /NetworkError|timed out/, "the engine's own text is not shown");

      await service.control("POST", "/faults", {
        operation: "login",
        count: 1,
        status: 429,
        message: "Too many codes.\nTry again in a minute.",
      });
      await user.click({ button: "Send verification code" });
      // Short enough for one line: two lines only when the line break is kept.
      assert.deepEqual(await toastWith(app, "Too many codes."), {
        text: "Too many codes.\nTry again in a minute.",
        lines: 2,
      });
    } finally {
      await service.control("DELETE", "/faults");
    }
  },
  { timeout: 120_000 },
);

journey(
  "Check for updates while the release list fails says so, and a workspace list without an answer says Network error",
  async ({ app, user }) => {
    // The demo member of the service's first run: an existing account with a workspace.
    await signIn({ app, user }, "09120000000");
    await app.waitForPath("/");
    await user.click({ label: "Account" });
    await service.control("POST", "/faults", {
      operation: "listAppVersions",
      count: 10,
      status: 500,
      message: "Releases are resting.",
    });
    try {
      await user.click({ button: "Check for updates (v1.0.5)" });
      assert.equal(
        (await toastWith(app, "Could not check for updates.")).text,
        "Could not check for updates.\nReleases are resting.",
      );
      const page = await app.js("return document.body.innerText");
      assert.ok(!page.includes("You're on the latest version"), "a failed check is not reported as the latest version");

      // Both tries of the list held past the engine's limit: the load-error page.
      await service.control("DELETE", "/faults");
      await service.control("POST", "/faults", { operation: "listWorkspaces", count: 2, delay_ms: 21_000 });
      await app.restart();
      await app.waitForText("Something went wrong", 60_000);
      const shown = await app.js("return document.querySelector('[role=alert] p')?.textContent");
      assert.equal(shown, "Network error");
    } finally {
      await service.control("DELETE", "/faults");
    }
  },
  { timeout: 150_000 },
);
