// The live test of a custom proxy: one GET of the build's test address through the native
// engine with the proxy as typed. Every outcome is a result; the test never throws.
import { buildSettings, isDesktopShell, sendThroughEngine } from "../foundation";

export interface ProxyTestResult {
  ok: boolean;
  reason?: "auth" | "unreachable" | "invalid";
  message: string;
}

export const DESKTOP_ONLY_MESSAGE = "Proxy test is only available in the desktop app.";
export const NO_TEST_ADDRESS_MESSAGE = "This build has no proxy test address, so the proxy cannot be tested.";
const AUTH_MESSAGE = "Proxy authentication failed. Check username and password.";

/** A failure as text: a non-blank string as is, else a non-blank error message, else the value as text. */
export function errorToText(failure: unknown): string {
  if (typeof failure === "string" && failure.trim()) return failure;
  if (failure instanceof Error && failure.message.trim()) return failure.message;
  return String(failure);
}

/**
 * True when the proxy refused our credentials: a 407, or an engine text saying so (a SOCKS
 * refusal reads "proxy authentication failed"). A proxy that refuses the tunnel with 401
 * instead of 407 (tinyproxy does) is refusing the login as well.
 */
export function isProxyAuthFailure(status: number | null | undefined, text: string): boolean {
  if (status === 407) return true;
  const lower = text.toLowerCase();
  return [
    "407",
    "proxy authentication",
    "authentication required",
    "authentication failed",
    "tunnel failed, response 401",
  ].some((part) => lower.includes(part));
}

const malformedProxyTexts = ["invalid custom proxy", "unsupported proxy scheme", "missing a host", "custom proxy url"];

/** The host name of the test address, as the messages name it. */
export function proxyTestHost(testUrl: string): string {
  try {
    return new URL(testUrl).hostname || testUrl;
  } catch {
    return testUrl;
  }
}

const authFailed = (): ProxyTestResult => ({ ok: false, reason: "auth", message: AUTH_MESSAGE });

/** Tests a proxy: the URL and user name are trimmed; the password goes as typed. */
export async function testCustomProxy(
  url: string,
  username?: string | null,
  password?: string | null,
  testUrl: string = buildSettings.proxyTestUrl,
): Promise<ProxyTestResult> {
  if (!isDesktopShell()) return { ok: false, reason: "invalid", message: DESKTOP_ONLY_MESSAGE };
  if (!testUrl.trim()) return { ok: false, reason: "invalid", message: NO_TEST_ADDRESS_MESSAGE };
  const host = proxyTestHost(testUrl);
  const proxyUrl = url.trim();
  const user = username?.trim() ?? "";
  try {
    const answer = await sendThroughEngine({
      method: "GET",
      url: testUrl,
      headers: {},
      body: null,
      useSystemProxy: false,
      customProxy: { url: proxyUrl || null, username: user || null, password: password ?? null },
      logRequest: false,
    });
    if (isProxyAuthFailure(answer.status, answer.statusText ?? "")) return authFailed();
    if (answer.status === 0)
      return { ok: false, reason: "unreachable", message: `No response from ${host} through this proxy.` };
    return { ok: true, message: `Connected. ${host} responded with HTTP ${answer.status}.` };
  } catch (failure) {
    const text = errorToText(failure);
    if (isProxyAuthFailure(null, text)) return authFailed();
    const lower = text.toLowerCase();
    if (malformedProxyTexts.some((part) => lower.includes(part)))
      return { ok: false, reason: "invalid", message: text };
    return { ok: false, reason: "unreachable", message: `Could not reach ${host} through this proxy. ${text}` };
  }
}
