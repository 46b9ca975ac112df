// Reading what a peer sends, before anything acts on it: an upgrade target and a socket frame.
// Neither reader throws; a peer that sends nonsense gets a refusal, never the process.

export type UpgradeTarget = { ok: true; key: string; protocol: string | null } | { ok: false; status: 400 | 404 };

// "/app/{key}?protocol=7", read without the URL parser (a target such as "//" is no URL at
// all): 404 for another path, 400 for a key that does not decode.
export function readUpgradeTarget(target: string | undefined): UpgradeTarget {
  const text = target ?? "";
  const cut = text.indexOf("?");
  const path = cut < 0 ? text : text.slice(0, cut);
  const match = /^\/app\/([^/]+)$/.exec(path);
  if (!match) return { ok: false, status: 404 };
  let key: string;
  try {
    key = decodeURIComponent(match[1]);
  } catch {
    return { ok: false, status: 400 };
  }
  const query = new URLSearchParams(cut < 0 ? "" : text.slice(cut + 1));
  return { ok: true, key, protocol: query.get("protocol") };
}

export interface ClientMessage {
  event: string;
  channel: unknown;
  auth: unknown;
}

// A protocol message is a JSON object with a text event; its data is an object or the JSON
// text of one (clients send both). Anything else is a broken peer.
export function readFrame(raw: string): ClientMessage | null {
  let message: unknown;
  try {
    message = JSON.parse(raw);
  } catch {
    return null;
  }
  if (!isObject(message) || typeof message.event !== "string") return null;
  let data: unknown = message.data;
  if (typeof data === "string") {
    try {
      data = JSON.parse(data);
    } catch {
      /* a plain text payload */
    }
  }
  const body = isObject(data) ? data : {};
  return { event: message.event, channel: body.channel, auth: body.auth };
}

function isObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}
