import { installFakeBridge, refuseWith, type FakeBridge } from "../test-support/foundation";
import type { NativeResponseInfo } from "../foundation";
import {
  DESKTOP_ONLY_MESSAGE,
  NO_TEST_ADDRESS_MESSAGE,
  errorToText,
  isProxyAuthFailure,
  testCustomProxy,
  type ProxyTestResult,
} from "./proxyTest";

const TEST_URL = "https://probe.test/";
const answer = (status: number, statusText = ""): NativeResponseInfo => ({
  status,
  statusText,
  body: "",
  contentType: "",
  timeMs: 1,
  sizeBytes: 0,
  headers: {},
});

let bridge: FakeBridge | undefined;
afterEach(() => bridge?.uninstall());

describe("testCustomProxy", () => {
  test.each([
    [
      "an answer counts as connected",
      () => answer(200, "OK"),
      { ok: true, message: "Connected. probe.test responded with HTTP 200." },
    ],
    [
      "a 502 passed on by the proxy is still connected",
      () => answer(502, "Bad Gateway"),
      { ok: true, message: "Connected. probe.test responded with HTTP 502." },
    ],
    [
      "a 407 answer is a refused login",
      () => answer(407, "Proxy Authentication Required"),
      { ok: false, reason: "auth" },
    ],
    [
      "no status is no response",
      () => answer(0),
      { ok: false, reason: "unreachable", message: "No response from probe.test through this proxy." },
    ],
    [
      "HTTP proxy refusing the tunnel with 407",
      refuseWith("NetworkError: CONNECT tunnel failed, response 407"),
      { ok: false, reason: "auth" },
    ],
    [
      "SOCKS proxy refusing the login",
      refuseWith("NetworkError: proxy authentication failed: User was rejected by the SOCKS5 server (1 1)."),
      { ok: false, reason: "auth" },
    ],
    [
      "a proxy refusing the tunnel with 401 (tinyproxy)",
      refuseWith("NetworkError: CONNECT tunnel failed, response 401"),
      { ok: false, reason: "auth" },
    ],
    [
      "a malformed address, in the engine's words",
      refuseWith("Invalid custom proxy URL: missing scheme"),
      { ok: false, reason: "invalid", message: "Invalid custom proxy URL: missing scheme" },
    ],
    [
      "an unsupported scheme",
      refuseWith("Unsupported proxy scheme 'ftp'"),
      { ok: false, reason: "invalid", message: "Unsupported proxy scheme 'ftp'" },
    ],
    [
      "anything else is unreachable, with the engine's text",
      refuseWith("NetworkError: Failed to connect to proxy.test port 9 after 0 ms: Couldn't connect to server"),
      {
        ok: false,
        reason: "unreachable",
        message:
          "Could not reach probe.test through this proxy. NetworkError: Failed to connect to proxy.test port 9 after 0 ms: Couldn't connect to server",
      },
    ],
  ] as [string, () => unknown, Partial<ProxyTestResult>][])("%s", async (_case, send, expected) => {
    bridge = installFakeBridge({ send_http_request: send as () => NativeResponseInfo });
    const result = await testCustomProxy("http://proxy.test:8080", "quvo", "pw", TEST_URL);
    expect(result).toMatchObject(expected);
    if (expected.reason === "auth")
      expect(result.message).toBe("Proxy authentication failed. Check username and password.");
  });

  test("sends one unlogged GET of the test address with the proxy as typed: URL and user trimmed, password untouched", async () => {
    bridge = installFakeBridge({ send_http_request: () => answer(204) });
    await testCustomProxy("  socks5://socks.test:1080 ", "   ", "  ", TEST_URL);
    await testCustomProxy("http://p.test", " ana ", undefined, TEST_URL);
    const [first, second] = bridge.calls.map((c) => c.args);
    expect(first).toMatchObject({
      method: "GET",
      url: TEST_URL,
      headers: {},
      body: null,
      multipartParts: null,
      useSystemProxy: false,
      customProxyUrl: "socks5://socks.test:1080",
      customProxyUsername: null,
      customProxyPassword: "  ",
      logRequest: false,
    });
    expect(second).toMatchObject({ customProxyUsername: "ana", customProxyPassword: null });
    expect(first!.requestId).not.toBe(second!.requestId);
  });

  test("says plainly when it cannot run: outside the desktop app, or without a test address", async () => {
    expect(await testCustomProxy("http://p.test", "", "", TEST_URL)).toEqual({
      ok: false,
      reason: "invalid",
      message: DESKTOP_ONLY_MESSAGE,
    });
    bridge = installFakeBridge({ send_http_request: () => answer(200) });
    expect(await testCustomProxy("http://p.test", "", "", "  ")).toEqual({
      ok: false,
      reason: "invalid",
      message: NO_TEST_ADDRESS_MESSAGE,
    });
    expect(bridge.calls).toHaveLength(0);
  });
});

test.each([
  [407, "", true],
  [null, "NetworkError: Received HTTP code 407 from proxy after CONNECT", true],
  [null, "Proxy Authentication Required", true],
  [null, "NetworkError: Couldn't connect to server", false],
  [401, "Unauthorized", false], // an origin's 401 says nothing about the proxy
  [200, "OK", false],
])("isProxyAuthFailure(%s, %j) is %s", (status, text, expected) => {
  expect(isProxyAuthFailure(status, text)).toBe(expected);
});

test.each([
  ["plain text", "boom", "boom"],
  ["an error's message", new Error("bad"), "bad"],
  ["a blank string falls through to the value", "  ", "  "],
  ["a blank error message gives the error as text", new Error(""), "Error"],
  ["anything else as text", 42, "42"],
])("errorToText: %s", (_case, failure, text) => {
  expect(errorToText(failure)).toBe(text);
});
