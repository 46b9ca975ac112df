// `make run` as a newcomer meets it on a bare machine (no session bus, no keyring, no display):
// tools/run-app.sh's own set-up keeps a secret with no prompt and finds it again on the next
// run, and a newcomer signs in with the demo number and the code the terminal shows, then finds
// themself still signed in after a restart.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { join } from "node:path";
import { test } from "node:test";
import { promisify } from "node:util";
import { bareMachine, journey, printedCode, signIn, until } from "../harness.mjs";
import { treeRow } from "./workspace.mjs";

const run = promisify(execFile);

test(
  "make run's set-up on a bare machine stores and reads a secret with no prompt, and the next run reads it again",
  { timeout: 120_000 },
  async () => {
    const root = mkdtempSync(join(process.env.QUVO_E2E_WORK ?? "/tmp", "bare-"));
    try {
      const machine = bareMachine(root);
      // No display in the environment: run-app.sh brings Xvfb itself.
      const onMachine = (script) => {
        const [command, ...args] = machine.launcher("bash", "-c", script);
        return run(command, args, { env: machine.env, timeout: 60_000 });
      };
      const first = await onMachine(
        'printf s3cret-value | secret-tool store --label="check" name member-token && secret-tool lookup name member-token && echo && xdpyinfo >/dev/null && echo "display: $DISPLAY"',
      );
      const lines = first.stdout.split("\n");
      assert.ok(
        lines.includes("s3cret-value"),
        `the secret read back in the same run:\n${first.stdout}\n${first.stderr}`,
      );
      assert.ok(
        lines.some((line) => /^display: :\d+$/.test(line)),
        `a display of its own:\n${first.stdout}`,
      );

      const second = await onMachine("secret-tool lookup name member-token");
      assert.ok(
        second.stdout.split("\n").includes("s3cret-value"),
        `the secret read in the next run:\n${second.stdout}\n${second.stderr}`,
      );
    } finally {
      rmSync(root, { recursive: true, force: true });
    }
  },
);

journey(
  "a newcomer signs in with the demo number and the code make run prints, and is still signed in after a restart",
  async ({ app, user }) => {
    const terminal = async () => app.console.join("\n");
    await until(() => app.console.some((line) => line.includes("to stop")), {
      what: "how to stop, on the terminal",
      state: terminal,
    });
    const demo = app.console.map((line) => /sign in with the demo number (\d+)/.exec(line)?.[1]).find(Boolean);
    const order = ["keeps its data in", "sign in with the demo number", "to stop"].map((said) =>
      app.console.findIndex((line) => line.includes(said)),
    );
    assert.ok(
      order.every((at, i) => at >= 0 && (i === 0 || at > order[i - 1])),
      `the terminal says where the data is, the number, then how to stop:\n${await terminal()}`,
    );

    await signIn({ app, user }, demo, { code: printedCode(app) });
    await app.waitForPath("/");
    await treeRow(app, "Storefront API");

    await app.restart();
    await treeRow(app, "Storefront API");
    assert.equal(await app.path(), "/", "signed in from the keyring, not sent back to the sign-in page");
    assert.ok(!app.console.some((line) => line.includes("sign-in code for")), "no new code was asked for");
  },
  { machine: "bare", timeout: 150_000 },
);
