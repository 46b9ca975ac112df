// The load-error page's connection test: a HEAD request from the web view itself to the
// service's base address, given up after 8 seconds. Never throws.
import { isSuccessStatus } from "../foundation";

export const CONNECTION_TEST_TIMEOUT_MS = 8000;

export type ConnectionStatus = "connected" | "failed";

export async function testConnection(baseUrl: string, fetchImpl: typeof fetch = fetch): Promise<ConnectionStatus> {
  if (!baseUrl) return "failed";
  const address = baseUrl.endsWith("/") ? baseUrl.slice(0, -1) : baseUrl;
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), CONNECTION_TEST_TIMEOUT_MS);
  try {
    const answer = await fetchImpl(address, { method: "HEAD", signal: abort.signal, cache: "no-store" });
    return isSuccessStatus(answer.status) ? "connected" : "failed";
  } catch {
    return "failed";
  } finally {
    clearTimeout(timer);
  }
}
