// The settings dialog and the log viewer against the real native engine: every native command
// runs through quvo-invoke, against the real proxies of the network tests' namespace (tinyproxy,
// microsocks, squid) and their loopback origin. The credential store, the save dialog and the
// file write are stood in for here. Runs from `make test-net` (tests/net/ui-settings.sh).
import { execFile } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import {
  APP_SETTINGS_KEY,
  AppSettingsStore,
  ThemeProvider,
  buildSettings,
  sendViaTransport,
  type RequestLogEntry,
} from "../foundation";
import { formatLogTime } from "./logTime";
import { setRequestLogUser } from "./requestLogs";
import { SettingsDialog } from "./SettingsDialog";

const bin = process.env.QUVO_INVOKE_BIN ?? "";
const ORIGIN = "http://origin.test:18080";
const TINYPROXY = "http://proxy.test:18888"; // basic auth quvo / s3cret
const SQUID_AUTH = "http://squid.test:18891"; // answers a wrong login with 407
const SOCKS = "socks5://socks.test:11080"; // quvo / s3cret
const AUTH_FAILED = "Proxy authentication failed. Check username and password.";

let dataHome = "";
const secrets = new Map<string, string>();
const saved: string[] = [];

/** Each call is one run of quvo-invoke; a failure rejects with its message, as the shell's bridge does. */
function runNative(command: string, args: Record<string, unknown>): Promise<unknown> {
  return new Promise((resolve, reject) => {
    execFile(
      bin,
      [command, JSON.stringify(args)],
      { env: { ...process.env, XDG_DATA_HOME: dataHome }, timeout: 30_000 },
      (error, stdout, stderr) => {
        if (error) reject(stderr.trim() || error.message);
        else resolve(JSON.parse(stdout));
      },
    );
  });
}

async function invoke(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  switch (command) {
    case "plugin:secrets|get":
      return secrets.get(String(args.name)) ?? null;
    case "plugin:secrets|set":
      secrets.set(String(args.name), String(args.value));
      return null;
    case "plugin:secrets|delete":
      secrets.delete(String(args.name));
      return null;
    case "plugin:dialog|save":
      return join(dataHome, String(args.defaultPath));
    case "plugin:fs|write_text_file":
      await writeFile(String(args.path), String(args.contents));
      saved.push(String(args.path));
      return null;
    default:
      return runNative(command, args);
  }
}

/**
 * Each quvo-invoke run knows no member: the entries written so far are given the member that the
 * shell's log user would have named, and that member is the one signed in.
 */
async function logAsMember(userId: string): Promise<void> {
  const name = readdirSync(dataHome, { recursive: true })
    .map(String)
    .find((path) => path.endsWith("request_logs.jsonl"));
  const file = join(dataHome, name ?? "request_logs.jsonl");
  const lines = readFileSync(file, "utf8").split("\n").filter(Boolean);
  writeFileSync(file, lines.map((line) => JSON.stringify({ ...JSON.parse(line), userId }) + "\n").join(""));
  await setRequestLogUser(userId, userId);
}

function openDialog() {
  return render(
    <ThemeProvider>
      <SettingsDialog isOpen onClose={() => {}} />
    </ThemeProvider>,
  );
}

const field = (name: string) => screen.getByLabelText(name) as HTMLInputElement;
const status = () => screen.getByRole("status");

/** Types a proxy into the Network tab and confirms it; resolves with the status line's text. */
async function confirmProxy(url: string, username: string, password: string): Promise<string> {
  const view = openDialog();
  try {
    await userEvent.click(screen.getByRole("tab", { name: "Network" }));
    for (const [name, text] of [
      ["Custom proxy URL for requests", url],
      ["Custom proxy username", username],
      ["Custom proxy password", password],
    ]) {
      await userEvent.clear(field(name!));
      if (text) await userEvent.type(field(name!), text);
    }
    await userEvent.click(screen.getByRole("button", { name: "Confirm" }));
    await waitFor(() => expect(screen.getByRole("button", { name: "Confirm" })).not.toHaveAttribute("data-pending"), {
      timeout: 25_000,
    });
    await waitFor(() => expect(status()).not.toHaveTextContent(/^Active: |^No custom proxy/), { timeout: 25_000 });
    return status().textContent ?? "";
  } finally {
    view.unmount();
  }
}

const stored = () => {
  const s = AppSettingsStore.getState();
  return { url: s.customProxyUrl, username: s.customProxyUsername, password: s.customProxyPassword };
};

describe.skipIf(!bin)("settings against the real engine and proxies", () => {
  beforeEach(() => {
    // jsdom lays nothing out: the log's list gets a height, so its rows are drawn.
    vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockImplementation(function (this: HTMLElement) {
      return this.dataset.testid === "request-log-list" ? 320 : 0;
    });
  });
  afterEach(() => vi.restoreAllMocks());
  beforeAll(() => {
    dataHome = mkdtempSync(join(tmpdir(), "quvo-settings-"));
    window.__QUVO__ = { invoke };
    window.__QUVO_SHELL__ = true;
  });
  afterAll(() => {
    delete window.__QUVO__;
    delete window.__QUVO_SHELL__;
    rmSync(dataHome, { recursive: true, force: true });
  });

  test("the build's test address is the origin over HTTPS", () => {
    expect(buildSettings.proxyTestUrl).toBe("https://origin.test:18443/");
  });

  test(
    "proxies are tested live: the right password is stored, a wrong one and a dead proxy are refused",
    { timeout: 120_000 },
    async () => {
      expect(await confirmProxy(TINYPROXY, "quvo", "s3cret")).toBe("Connected. origin.test responded with HTTP 200.");
      expect(stored()).toEqual({ url: TINYPROXY, username: "quvo", password: "s3cret" });
      await AppSettingsStore.credentialWritesSettled();
      expect(secrets.get("custom-proxy-password")).toBe("s3cret");
      expect(localStorage.getItem(APP_SETTINGS_KEY)).not.toContain("s3cret");

      // Each refusal leaves the confirmed proxy as it was.
      const refusals: [string, string, string, string | RegExp][] = [
        ["tinyproxy, wrong password", TINYPROXY, "wrong", AUTH_FAILED],
        ["squid, wrong password (407)", SQUID_AUTH, "wrong", AUTH_FAILED],
        ["SOCKS, wrong password", SOCKS, "wrong", AUTH_FAILED],
        [
          "nothing listens",
          "http://proxy.test:9",
          "s3cret",
          /^Could not reach origin\.test through this proxy\. NetworkError: /,
        ],
        ["a scheme the engine does not speak", "ftp://proxy.test:21", "s3cret", /proxy scheme/i],
      ];
      for (const [, url, password, expected] of refusals) {
        const text = await confirmProxy(url, "quvo", password);
        if (typeof expected === "string") expect(text).toBe(expected);
        else expect(text).toMatch(expected);
        expect(stored()).toEqual({ url: TINYPROXY, username: "quvo", password: "s3cret" });
      }

      expect(await confirmProxy(SOCKS, "quvo", "s3cret")).toBe("Connected. origin.test responded with HTTP 200.");
      expect(stored()).toEqual({ url: SOCKS, username: "quvo", password: "s3cret" });
    },
  );

  test(
    "a request sent with the stored proxy reaches the origin through it, and the viewer shows, exports and clears the real log",
    { timeout: 120_000 },
    async () => {
      await runNative("clear_request_logs_cmd", {});
      expect(await confirmProxy(TINYPROXY, "quvo", "s3cret")).toMatch(/^Connected\./);
      const path = `/settings-through-proxy-${Date.now()}`;
      const response = await sendViaTransport({ method: "GET", url: `${ORIGIN}${path}`, headers: {}, body: "" });
      expect(response.status).toBe(200);
      // Loopback goes direct: the origin's record of what reached it.
      const record = `http://127.0.0.1:18080/_record?path=${encodeURIComponent(path)}`;
      const records = (await runNative("send_http_request", {
        requestId: "record",
        method: "GET",
        url: record,
        headers: {},
        useSystemProxy: false,
        logRequest: false,
      })) as {
        body: string;
      };
      const seen = JSON.parse(records.body) as { headers: [string, string][] }[];
      expect(seen).toHaveLength(1);
      expect(
        seen[0]!.headers.some(([name, value]) => name.toLowerCase() === "via" && value.includes("tinyproxy")),
      ).toBe(true);

      await logAsMember("0912");
      AppSettingsStore.getState().setLogTimezone("Asia/Tokyo");
      openDialog();
      await userEvent.click(screen.getByRole("tab", { name: "Request logs" }));
      const list = await screen.findByRole("list", { name: "Request log" }, { timeout: 10_000 });
      const row = within(list).getByText(`${ORIGIN}${path}`).closest("[role=listitem]") as HTMLElement;
      expect(within(row).getByText("200")).toHaveClass("text-success");
      expect(within(row).getByText(/ · proxy$/)).toBeInTheDocument();

      await userEvent.click(screen.getByRole("button", { name: "Export logs" }));
      await waitFor(() => expect(saved).toHaveLength(1), { timeout: 10_000 });
      const file = JSON.parse(readFileSync(saved[0]!, "utf8")) as {
        timeZone: string;
        count: number;
        logs: (RequestLogEntry & { timestampLocal: string })[];
      };
      const real = (await runNative("get_request_logs", { limit: 150 })) as RequestLogEntry[];
      expect(file.timeZone).toBe("Asia/Tokyo");
      expect(file.logs).toEqual(
        real.map((entry) => ({ ...entry, timestampLocal: formatLogTime(entry.timestampUtc, "Asia/Tokyo") })),
      );
      expect(file.logs[0]).toMatchObject({
        url: `${ORIGIN}${path}`,
        useProxy: true,
        timestampLocal: formatLogTime(real[0]!.timestampUtc, "Asia/Tokyo"),
      });

      await userEvent.click(screen.getByRole("button", { name: "Clear logs" }));
      await userEvent.click(
        within(await screen.findByRole("dialog", { name: "Clear all request logs?" })).getByRole("button", {
          name: "Clear all logs",
        }),
      );
      expect(await screen.findByText("No requests logged yet.", undefined, { timeout: 10_000 })).toBeInTheDocument();
      expect(await runNative("get_request_logs", {})).toEqual([]);
    },
  );
});
