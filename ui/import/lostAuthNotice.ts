// After an import, the words for the requests whose auth kind could not be kept: the service
// imports them without auth and says how many of each kind it met.

const KIND_LABELS: Record<string, string> = {
  oauth1: "OAuth 1.0",
  oauth2: "OAuth 2.0",
  digest: "Digest",
  hawk: "Hawk",
  awsv4: "AWS Signature",
  ntlm: "NTLM",
  akamai: "Akamai EdgeGrid",
  edgegrid: "Akamai EdgeGrid",
  jwt: "JWT Bearer",
  asap: "ASAP",
};

const requests = (count: number) => (count === 1 ? "1 request" : `${count} requests`);

/** "Auth not kept on import: OAuth 1.0 on 2 requests. …", or null when nothing was lost. */
export function lostAuthNotice(answer: unknown): string | null {
  const lost = typeof answer === "object" && answer !== null ? (answer as { lostAuth?: unknown }).lostAuth : undefined;
  if (typeof lost !== "object" || lost === null) return null;
  const parts = Object.entries(lost)
    .filter((entry): entry is [string, number] => typeof entry[1] === "number" && entry[1] > 0)
    .map(([kind, count]) => `${KIND_LABELS[kind.toLowerCase()] ?? kind} on ${requests(count)}`);
  if (parts.length === 0) return null;
  const total = Object.values(lost).reduce(
    (sum: number, count) => sum + (typeof count === "number" && count > 0 ? count : 0),
    0,
  );
  return `Auth not kept on import: ${parts.join(", ")}. ${total === 1 ? "This request now has" : "These requests now have"} no auth.`;
}
