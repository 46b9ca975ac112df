// HTTP status helpers: the kind that colours a status, reason phrases and example presets.

export type HttpStatusKind = "idle" | "success" | "redirect" | "client" | "server";

export function httpStatusKind(status: unknown): HttpStatusKind {
  if (typeof status !== "number" || !Number.isFinite(status) || status < 200) return "idle";
  if (status < 300) return "success";
  if (status < 400) return "redirect";
  if (status < 500) return "client";
  return "server";
}

const REASON_PHRASES: Record<number, string> = {
  200: "OK",
  201: "Created",
  204: "No Content",
  301: "Moved Permanently",
  302: "Found",
  304: "Not Modified",
  400: "Bad Request",
  401: "Unauthorized",
  403: "Forbidden",
  404: "Not Found",
  409: "Conflict",
  422: "Unprocessable Entity",
  429: "Too Many Requests",
  500: "Internal Server Error",
  502: "Bad Gateway",
  503: "Service Unavailable",
};

export function statusReasonPhrase(status: number): string {
  return REASON_PHRASES[status] ?? "";
}

/** The statuses offered when a status is chosen for an example, in groups. */
export const statusPresets: ReadonlyArray<{ kind: HttpStatusKind; codes: readonly number[] }> = [
  { kind: "success", codes: [200, 201, 204] },
  { kind: "client", codes: [400, 401, 403, 404, 422] },
  { kind: "server", codes: [500, 502, 503] },
];

/** A typed status: an integer from 100 to 599, else null. */
export function parseStatusCode(text: string): number | null {
  const trimmed = text.trim();
  if (!/^[0-9]+$/.test(trimmed)) return null;
  const status = Number(trimmed);
  return status >= 100 && status <= 599 ? status : null;
}
