// The collection as it is sent for import: the text checked to be a JSON object, and the bearer
// token that requests inherit from their folders and from the collection written onto each
// request, so the service need not follow the inheritance. Everything else passes untouched.

type JsonObject = Record<string, unknown>;

const isObject = (value: unknown): value is JsonObject => typeof value === "object" && value !== null && !Array.isArray(value);
const isNonBlankText = (value: unknown): value is string => typeof value === "string" && value.trim() !== "";

export const EMPTY_COLLECTION_MESSAGE = "Paste or upload a JSON collection first.";
export const NOT_AN_OBJECT_MESSAGE = "Collection must be a JSON object.";

/** The parsed collection; fails with the parser's own message, or one of the two above. */
export function parseCollectionText(text: string): unknown {
  const trimmed = text.trim();
  if (!trimmed) throw new Error(EMPTY_COLLECTION_MESSAGE);
  const parsed: unknown = JSON.parse(trimmed);
  // An array passes: the service answers for it.
  if (parsed === null || typeof parsed !== "object") throw new Error(NOT_AN_OBJECT_MESSAGE);
  return parsed;
}

/** The token of a bearer authorisation: the enabled "token" entry first, else any enabled entry with a value. */
export function bearerTokenOf(auth: unknown): string | undefined {
  if (!isObject(auth) || !Array.isArray(auth.bearer) || auth.bearer.length === 0) return undefined;
  const usable = auth.bearer.filter((entry): entry is JsonObject => isObject(entry) && entry.disabled !== true && isNonBlankText(entry.value));
  const named = usable.find((entry) => typeof entry.key === "string" && entry.key.trim().toLowerCase() === "token");
  const chosen = named ?? usable[0];
  return chosen ? (chosen.value as string).trim() : undefined;
}

const tokenEntry = (token: string) => ({ key: "token", value: token, type: "string" });

/** The request's authorisation once the inherited token is made explicit, or undefined when it stays. */
function explicitAuth(own: JsonObject | undefined, token: string): JsonObject | undefined {
  if (!own) return { type: "bearer", bearer: [tokenEntry(token)] };
  if (own.type !== "bearer" || bearerTokenOf(own) !== undefined) return undefined;
  return { ...own, bearer: [tokenEntry(token)] };
}

function defaultTokenOf(collection: JsonObject): string | undefined {
  const variables = collection.variable;
  const definesToken = Array.isArray(variables) && variables.some((v) => isObject(v) && typeof v.key === "string" && v.key.trim() === "token");
  return definesToken ? "{{token}}" : undefined;
}

function walkItems(items: unknown[], inherited: JsonObject | undefined, defaultToken: string | undefined): void {
  for (const item of items) {
    if (!isObject(item)) continue;
    const effective = isObject(item.auth) ? item.auth : inherited;
    const token = bearerTokenOf(effective) ?? defaultToken;
    if (isObject(item.request) && token !== undefined) {
      const changed = explicitAuth(isObject(item.request.auth) ? item.request.auth : undefined, token);
      if (changed) item.request.auth = changed;
    }
    if (Array.isArray(item.item)) walkItems(item.item, effective, defaultToken);
  }
}

/**
 * Changes the nested items in place (the document is a fresh parse nobody else holds) and
 * returns a shallow copy of the collection; the collection's own authorisation stays.
 */
export function normalizeCollectionAuth(document: unknown): unknown {
  if (!isObject(document)) return document;
  const collection = { ...document };
  if (Array.isArray(collection.item)) walkItems(collection.item, isObject(collection.auth) ? collection.auth : undefined, defaultTokenOf(collection));
  return collection;
}

/** "12.3 KB" for 12,595 bytes. */
export function fileSizeLabel(bytes: number | undefined): string | null {
  return bytes === undefined ? null : (bytes / 1024).toFixed(1) + " KB";
}

/** Whether a file or path name is a JSON file's, in any letter case. */
export const isJsonFileName = (name: string) => name.toLowerCase().endsWith(".json");

/** The name a dropped path is loaded under: its last segment, trimmed. */
export function droppedFileName(path: string): string {
  return (path.split(/[/\\]/).pop() ?? "").trim() || "collection.json";
}
