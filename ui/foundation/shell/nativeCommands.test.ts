import { readFileSync } from "node:fs";
import { resolve } from "node:path";
import { installFakeBridge } from "../../test-support/shell/fakeBridge";
import { NATIVE_COMMANDS, NATIVE_REQUIRED_ARGS, callNative, type NativeResponseInfo } from "./nativeCommands";
import { createChannel } from "./bridge";

const response: NativeResponseInfo = {
  body: "{}",
  contentType: "application/json",
  status: 200,
  statusText: "OK",
  timeMs: 1.5,
  sizeBytes: 2,
  headers: { "content-type": "application/json" },
};

test("the table names exactly the commands the native dispatcher answers", () => {
  // The native side's quick-command table and its two task commands, read from its source.
  const source = readFileSync(resolve(__dirname, "../../../src/app/dispatcher.cpp"), "utf8");
  const native = [...source.matchAll(/\{"([a-z_]+)", [a-z_]+[,}]/g)].map((m) => m[1]);
  native.push(/k_send = "([a-z_]+)"/.exec(source)?.[1] ?? "");
  native.push(/k_download = "([a-z_]+)"/.exec(source)?.[1] ?? "");
  expect(native).toHaveLength(11);
  expect([...NATIVE_COMMANDS].sort()).toEqual([...native].sort());
});

test("callNative passes the arguments as given and answers the native record", async () => {
  const bridge = installFakeBridge({
    send_http_request: (args) => ({ ...response, body: `${args.method} ${args.url}` }),
    clear_request_logs_cmd: () => null,
    get_request_logs: ({ limit }) =>
      limit === 5
        ? []
        : [
            {
              timestampUtc: "t",
              method: "GET",
              url: "u",
              status: 0,
              statusText: "",
              timeMs: 1,
              sizeBytes: 0,
              clientIp: null,
              userId: null,
              userLabel: null,
              useProxy: false,
              error: "x",
            },
          ],
  });
  try {
    const args = {
      requestId: "r1",
      method: "GET",
      url: "http://h.test/",
      headers: {},
      body: null,
      multipartParts: null,
      useSystemProxy: false,
      customProxyUrl: null,
      customProxyUsername: null,
      customProxyPassword: null,
      logRequest: true,
    };
    await expect(callNative("send_http_request", args)).resolves.toEqual({ ...response, body: "GET http://h.test/" });
    await expect(callNative("clear_request_logs_cmd")).resolves.toBeNull();
    await expect(callNative("get_request_logs", { limit: 5 })).resolves.toEqual([]);
    expect(bridge.calls.map((c) => c.args)).toEqual([args, {}, { limit: 5 }]);
  } finally {
    bridge.uninstall();
  }
});

test.each([
  [
    "send_http_request",
    { method: "GET", url: "u", headers: {}, useSystemProxy: false, logRequest: false },
    "requestId",
  ],
  ["send_http_request", { requestId: "r", method: "GET", url: "u", headers: {}, logRequest: false }, "useSystemProxy"],
  ["set_response_display_cmd", { key: "tab:1" }, "entry"],
  ["touch_response_display_cmd", {}, "key"],
  ["download_release", { url: "u", destPath: "/tmp/x" }, "onProgress"],
] as const)("the fake refuses %s without %s as the shell does", async (command, args, missing) => {
  const bridge = installFakeBridge({ [command]: () => null });
  try {
    await expect((callNative as (c: string, a: unknown) => Promise<unknown>)(command, args)).rejects.toThrow(
      `invalid args \`${missing}\` for command \`${command}\`: missing required key ${missing}`,
    );
    expect(NATIVE_REQUIRED_ARGS[command]).toContain(missing);
  } finally {
    bridge.uninstall();
  }
});

test("download_release takes a typed progress channel; outside the shell every command fails plainly", async () => {
  const bridge = installFakeBridge({ download_release: ({ onProgress }) => (onProgress ? 42 : 0) });
  try {
    const seen: number[] = [];
    const onProgress = createChannel<{ loaded: number; total: number; percent: number }>((p) => seen.push(p.percent));
    await expect(
      callNative("download_release", { url: "https://h.test/a.dmg", destPath: "/tmp/a.dmg", onProgress }),
    ).resolves.toBe(42);
  } finally {
    bridge.uninstall();
  }
  await expect(callNative("load_response_display_store_cmd")).rejects.toThrow(
    "This feature is only available in the desktop app.",
  );
});
