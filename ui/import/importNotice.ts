// After an import, the words for what the service could not keep as it was: auth kinds it
// imported as no auth, scripts, descriptions and bodies it left out, and what it changed so the
// request still sends what it meant. The service counts each kind.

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

const counted = (count: number, one: string, many: string) => (count === 1 ? `1 ${one}` : `${count} ${many}`);
const requests = (count: number) => counted(count, "request", "requests");

const countsOf = (value: unknown): Record<string, number> =>
  typeof value === "object" && value !== null
    ? Object.fromEntries(
        Object.entries(value).filter(
          (entry): entry is [string, number] => typeof entry[1] === "number" && entry[1] > 0,
        ),
      )
    : {};

function lostAuthSentence(lost: Record<string, number>): string | null {
  const parts = Object.entries(lost).map(
    ([kind, count]) => `${KIND_LABELS[kind.toLowerCase()] ?? kind} on ${requests(count)}`,
  );
  if (parts.length === 0) return null;
  const total = Object.values(lost).reduce((sum, count) => sum + count, 0);
  return `Auth not kept on import: ${parts.join(", ")}. ${total === 1 ? "This request now has" : "These requests now have"} no auth.`;
}

function leftOutSentences(left: Record<string, number>, afterAuth: boolean): string[] {
  const on = (what: string, count = 0) => (count > 0 ? `${what} on ${requests(count)}` : null);
  const descriptions = [
    left.requestDescriptions ? requests(left.requestDescriptions) : null,
    left.folderDescriptions ? counted(left.folderDescriptions, "folder", "folders") : null,
  ].filter(Boolean);
  const dropped = [
    on("scripts", left.scripts),
    descriptions.length > 0 ? `descriptions on ${descriptions.join(" and ")}` : null,
    on("file bodies", left.fileBodies),
  ].filter(Boolean);
  const changed = [
    on("path variables written into the URL", left.pathVariables),
    on("GraphQL bodies sent as JSON", left.graphqlBodies),
    on("API keys sent as query parameters", left.apiKeysInQuery),
  ].filter(Boolean);
  return [
    ...(dropped.length > 0 ? [`${afterAuth ? "Also not kept" : "Not kept on import"}: ${dropped.join(", ")}.`] : []),
    ...(changed.length > 0 ? [`Changed on import: ${changed.join(", ")}.`] : []),
  ];
}

/** "Auth not kept on import: OAuth 1.0 on 2 requests. …", or null when everything was kept. */
export function importNotice(answer: unknown): string | null {
  const data =
    typeof answer === "object" && answer !== null ? (answer as { lostAuth?: unknown; leftOut?: unknown }) : {};
  const auth = lostAuthSentence(countsOf(data.lostAuth));
  const sentences = [...(auth ? [auth] : []), ...leftOutSentences(countsOf(data.leftOut), auth !== null)];
  return sentences.length > 0 ? sentences.join(" ") : null;
}
