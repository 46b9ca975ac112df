import sdk, { type RequestAuth, type Response } from "postman-collection";

const { Collection, Item, ItemGroup } = sdk;
type Collection = sdk.Collection;
type Item = sdk.Item;
type ItemGroup<T extends sdk.Item> = sdk.ItemGroup<T>;
import type { ExampleFields, RequestFields } from "../data/writes.ts";
import { invalidField } from "../http/errors.ts";
import { IMPORT_VALUES_PER_TURN, MAX_IMPORT_ENTRIES, MAX_IMPORT_VALUES, MAX_VALUES_PER_ENTRY } from "../limits.ts";
import { type LeftOut, hasDescription, hasScript, nothingLeftOut } from "./leftOut.ts";
import { nextTurn } from "../turns.ts";
import { type PlainRow, writeRows } from "./rows.ts";

export interface ImportResult {
  projectId: number;
  folders: number;
  requests: number;
  examples: number;
  // Requests whose auth kind the model cannot hold, by kind; they were imported without auth.
  lostAuth: Record<string, number>;
  // What else could not be kept as it was, by kind.
  leftOut: LeftOut;
}

// One step of writing an import, in the order the collection was read: a folder (its parent
// named by its place among the plan's folders), a request with its examples (its folder named
// so too), or the end of a folder's contents.
export type Step =
  | { kind: "folder"; parent: number | null; name: string }
  | { kind: "request"; folder: number; fields: RequestFields; examples: ExampleFields[] }
  | { kind: "folderDone" };

export interface ImportPlan {
  name: string;
  variables: { name: string; value: string }[];
  steps: Step[];
  folders: number;
  requests: number;
  examples: number;
  lostAuth: Record<string, number>;
  leftOut: LeftOut;
}

// Reads a collection (format v2.1) into what one project of the workspace will hold: groups
// become folders, items requests, saved responses examples, collection variables the
// project's variables. Items outside any group go to a root folder named after the
// collection. The reading yields to other calls a turn's share of values at a time; it
// writes nothing.
// An item whose name is present but not text is refused, naming the item.
export async function readCollection(document: unknown): Promise<ImportPlan> {
  if (!document || typeof document !== "object" || Array.isArray(document))
    throw invalidField("collection", "Collection must be a JSON object.");
  const doc = document as { item?: unknown; info?: { name?: unknown } };
  if (!Array.isArray(doc.item)) throw invalidField("item", "The collection has no item list.");
  const collectionValues = valuesIn(document);
  if (collectionValues === null)
    throw invalidField(
      "collection",
      `The collection's own settings must not hold more than ${MAX_VALUES_PER_ENTRY} values.`,
    );
  let collection: Collection;
  try {
    collection = new Collection({ ...(document as ConstructorParameters<typeof Collection>[0]), item: [] });
  } catch (e) {
    throw invalidField("collection", `The collection could not be read: ${(e as Error).message}`);
  }
  const name = (typeof doc.info?.name === "string" && doc.info.name.trim()) || "Imported collection";
  const plan: ImportPlan = {
    name: name.slice(0, 255),
    variables: [],
    steps: [],
    folders: 0,
    requests: 0,
    examples: 0,
    lostAuth: {},
    leftOut: nothingLeftOut(),
  };
  const leftOut = plan.leftOut;
  collection.variables.each((v) => {
    if (v.key)
      plan.variables.push({
        name: String(v.key).slice(0, 255),
        value: v.value === undefined || v.value === null ? "" : String(v.value),
      });
  });

  let entries = 0;
  const countEntries = (n: number) => {
    entries += n;
    if (entries > MAX_IMPORT_ENTRIES)
      throw invalidField(
        "item",
        `The collection must not hold more than ${MAX_IMPORT_ENTRIES} folders, requests and examples.`,
      );
  };
  // The values read in this turn; an entry that would go past the turn's share waits for the next.
  let spent = collectionValues;
  let total = collectionValues;
  const nextEntry = async (json: unknown, place: Place) => {
    const values = valuesIn(json);
    if (values === null)
      throw invalidField(
        place.path,
        `Item ${place.index + 1} of ${place.where} must not hold more than ${MAX_VALUES_PER_ENTRY} values.`,
      );
    total += values;
    if (total > MAX_IMPORT_VALUES)
      throw invalidField("item", `The collection must not hold more than ${MAX_IMPORT_VALUES} values.`);
    if (spent + values > IMPORT_VALUES_PER_TURN) {
      await nextTurn();
      spent = 0;
    }
    spent += values;
  };
  // The folders' places in the plan; the root folder of loose items is not counted as a group.
  let placed = 0;
  const addFolder = (parent: number | null, folderName: string) => {
    plan.steps.push({ kind: "folder", parent, name: folderName });
    return placed++;
  };

  let looseFolder: number | null = null;
  // Each entry is read on its own under its parent, so that auth and scripts are inherited as
  // in a whole collection. `scripted`: a folder above (or the collection) runs a script.
  const walkGroup = async (
    json: GroupJson,
    parent: Parent,
    folderId: number | null,
    place: Place,
    scripted: boolean,
  ) => {
    await nextEntry(json, place);
    const group = new ItemGroup({ ...json, item: [] }) as ItemGroup<Item>;
    group.setParent(parent);
    const id = addFolder(folderId, textName(group.name, place, "Folder"));
    plan.folders++;
    countEntries(1);
    if (hasDescription(group.description)) leftOut.folderDescriptions++;
    const inner = scripted || hasScript(group.events as never);
    const inside = { path: `${place.path}.item`, where: `folder "${group.name || "Folder"}"` };
    const children = json.item as unknown[];
    for (let index = 0; index < children.length; index++)
      await walk(children[index], group, id, { ...inside, path: `${inside.path}.${index}`, index }, inner);
    plan.steps.push({ kind: "folderDone" });
  };
  const walk = async (json: unknown, parent: Parent, folderId: number | null, place: Place, scripted: boolean) => {
    if (isGroupJson(json)) return walkGroup(json, parent, folderId, place, scripted);
    await nextEntry(json, place);
    const item = new Item(json as ConstructorParameters<typeof Item>[0]);
    item.setParent(parent);
    if (folderId === null) {
      looseFolder ??= addFolder(null, plan.name);
      folderId = looseFolder;
    }
    const { fields, lostAuth } = requestFields(item, textName(item.name, place, "Request"), leftOut);
    const examples: ExampleFields[] = [];
    item.responses.each((response: Response) => {
      examples.push(exampleFields(response, item));
    });
    countEntries(1 + examples.length);
    plan.steps.push({ kind: "request", folder: folderId, fields, examples });
    plan.requests++;
    plan.examples += examples.length;
    if (lostAuth) plan.lostAuth[lostAuth] = (plan.lostAuth[lostAuth] ?? 0) + 1;
    if (scripted || hasScript(item.events as never)) leftOut.scripts++;
    if (hasDescription(item.request.description)) leftOut.requestDescriptions++;
  };
  const collectionScripted = hasScript(collection.events as never);
  for (let index = 0; index < doc.item.length; index++)
    await walk(
      doc.item[index],
      collection,
      null,
      { path: `item.${index}`, where: "the collection", index },
      collectionScripted,
    );
  return plan;
}

// The values (members and elements, all the way down) of one entry of a collection, its
// nested items aside: what reading the entry costs. Null past the limit.
function valuesIn(json: unknown): number | null {
  let values = 0;
  const pending: unknown[] = [json];
  while (pending.length > 0) {
    const current = pending.pop();
    if (current === null || typeof current !== "object") continue;
    const members = current as Record<string, unknown>;
    for (const key in members) {
      if (current === json && key === "item" && Array.isArray(members.item)) continue;
      if (++values > MAX_VALUES_PER_ENTRY) return null;
      pending.push(members[key]);
    }
  }
  return values;
}

type Parent = Collection | ItemGroup<Item>;
type GroupJson = { item: unknown[] } & Record<string, unknown>;

// As the collection format tells a group from an item: a group has an item list.
const isGroupJson = (json: unknown): json is GroupJson =>
  !!json && typeof json === "object" && !!(json as { item?: unknown }).item;

// Where an item sits, for the refusal that names it.
interface Place {
  path: string;
  where: string;
  index: number;
}

function textName(raw: unknown, place: Place, fallback: string): string {
  if (raw === undefined || raw === null) return fallback;
  if (typeof raw !== "string") {
    throw invalidField(
      `${place.path}.name`,
      `Item ${place.index + 1} of ${place.where} has the name ${JSON.stringify(raw) ?? String(raw)}, which is not text.`,
    );
  }
  return (raw || fallback).slice(0, 255);
}

type SourceRow = {
  key?: string | null;
  value?: unknown;
  disabled?: boolean;
  type?: string;
  src?: unknown;
  description?: unknown;
};

// A file part that names several files becomes one file row per file, under the same key.
const rowsOf = (list: { each: (fn: (e: SourceRow) => void) => void } | undefined, withType = false): PlainRow[] => {
  const rows: PlainRow[] = [];
  list?.each((e) => {
    const description =
      typeof e.description === "string" ? e.description : (e.description as { content?: string } | undefined)?.content;
    const row = (value: string): PlainRow => ({
      key: e.key ?? "",
      value,
      disabled: e.disabled === true,
      ...(withType ? { type: e.type === "file" ? ("file" as const) : ("text" as const) } : {}),
      ...(description ? { description } : {}),
    });
    if (e.type === "file") {
      const files = Array.isArray(e.src) ? e.src : [e.src];
      for (const file of files.length > 0 ? files : [""]) rows.push(row(String(file ?? "")));
    } else rows.push(row(e.value === undefined || e.value === null ? "" : String(e.value)));
  });
  return rows;
};

type BodyFields = Pick<RequestFields, "body_type" | "body">;

// The media type a raw body's language names; JSON needs none, as a JSON body sends its own.
const RAW_TYPES: Record<string, string> = {
  xml: "application/xml",
  html: "text/html",
  javascript: "application/javascript",
  text: "text/plain",
};

function parsesAsJson(text: string): boolean {
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
}

// The Content-Type a raw body of this language is sent with, or none. A body without a language
// is text, unless it is JSON.
function rawContentType(body: { raw?: string; options?: unknown }): string | undefined {
  const raw = body.raw ?? "";
  if (raw.trim() === "") return undefined;
  const language = (body.options as { raw?: { language?: unknown } } | undefined)?.raw?.language;
  if (typeof language === "string" && language !== "") return RAW_TYPES[language.toLowerCase()];
  return parsesAsJson(raw) ? undefined : RAW_TYPES.text;
}

// A GraphQL body as its request sends it: a JSON object of the query and the variables, whose
// text is kept as written (numbers included) when it is a JSON object.
function graphqlText(graphql: unknown): string {
  const g = (graphql && typeof graphql === "object" ? graphql : {}) as { query?: unknown; variables?: unknown };
  const query = typeof g.query === "string" ? g.query : "";
  let variables = "{}";
  if (typeof g.variables === "string") {
    const text = g.variables.trim();
    try {
      const value = JSON.parse(text);
      if (value && typeof value === "object" && !Array.isArray(value)) variables = text;
    } catch {
      // Unreadable variables are sent as none, as the collection's own request would.
    }
  } else if (g.variables && typeof g.variables === "object" && !Array.isArray(g.variables)) {
    variables = JSON.stringify(g.variables);
  }
  return `{"query":${JSON.stringify(query)},"variables":${variables}}`;
}

interface ReadBody {
  fields: BodyFields;
  contentType?: string;
  kind?: "graphql" | "file";
}

// A request's or an example's body in the stored form; a `file` body has no place in the model.
function bodyFields(source: sdk.Request): ReadBody {
  const body = source.body as (typeof source.body & { disabled?: boolean; graphql?: unknown }) | undefined;
  if (!body || body.disabled) return { fields: { body_type: "none", body: "" } };
  if (body.mode === "raw") {
    const contentType = rawContentType(body);
    return { fields: { body_type: "json", body: body.raw ?? "" }, ...(contentType ? { contentType } : {}) };
  }
  if (body.mode === "graphql")
    return { fields: { body_type: "json", body: graphqlText(body.graphql) }, kind: "graphql" };
  if (body.mode === "urlencoded")
    return { fields: { body_type: "form_url_encoded", body: writeRows(rowsOf(body.urlencoded as never)) } };
  if (body.mode === "formdata")
    return { fields: { body_type: "multipart_form", body: writeRows(rowsOf(body.formdata as never, true)) } };
  return { fields: { body_type: "none", body: "" }, ...(body.mode === "file" ? { kind: "file" as const } : {}) };
}

const BODY_METHODS = new Set(["POST", "PUT", "PATCH", "DELETE"]);

// A query pair written as the interface writes one: {{name}} references stay readable.
const queryText = (text: string) =>
  text
    .split(/(\{\{[^}]*\}\})/)
    .map((piece, i) => (i % 2 === 1 ? piece : new URLSearchParams([["", piece]]).toString().slice(1)))
    .join("");

function withQueryPair(url: string, key: string, value: string): string {
  const hash = url.indexOf("#");
  const head = hash < 0 ? url : url.slice(0, hash);
  const pair = `${queryText(key)}=${queryText(value)}`;
  return head + (head.includes("?") ? "&" : "?") + pair + (hash < 0 ? "" : url.slice(hash));
}

function requestFields(item: Item, name: string, leftOut: LeftOut): { fields: RequestFields; lostAuth?: string } {
  const request = item.request;
  const { fields: auth, lostAuth, queryKey } = authFields(item.getAuth());
  const method = (request.method || "GET").toUpperCase().slice(0, 16);
  const body = bodyFields(request);
  const headers = rowsOf(request.headers as never);
  const params = rowsOf(request.url.query as never);
  let url = request.url.toString();
  if (queryKey) {
    url = withQueryPair(url, queryKey.key, queryKey.value);
    params.push({ key: queryKey.key, value: queryKey.value, disabled: false });
    leftOut.apiKeysInQuery++;
  }
  const typed = headers.some((h) => !h.disabled && h.key.trim().toLowerCase() === "content-type");
  if (body.contentType && !typed && BODY_METHODS.has(method))
    headers.push({ key: "Content-Type", value: body.contentType, disabled: false });
  if (body.kind === "graphql") leftOut.graphqlBodies++;
  if (body.kind === "file") leftOut.fileBodies++;
  // A path variable with a value is written into the URL; one without leaves its `:name` there.
  if (request.url.variables.all().some((v) => v.value !== undefined && v.value !== null && String(v.value) !== ""))
    leftOut.pathVariables++;
  const fields: RequestFields = {
    name,
    method,
    url,
    params: writeRows(params),
    headers: writeRows(headers),
    ...body.fields,
    auth_type: "",
    auth: "",
    auth_send: "",
    ...auth,
  };
  return { fields, ...(lostAuth ? { lostAuth } : {}) };
}

// The auth kinds the model holds; any other kind is reported as lost. An API key sent in the
// query has no auth form here: it becomes a query parameter, so it is still sent where it was.
function authFields(auth: RequestAuth | undefined): {
  fields: Partial<RequestFields>;
  lostAuth?: string;
  queryKey?: { key: string; value: string };
} {
  if (!auth) return { fields: {} };
  const p = auth.parameters();
  const get = (key: string) => {
    const v = p?.get(key);
    return v === undefined || v === null ? "" : String(v);
  };
  switch (auth.type) {
    case "bearer":
      return {
        fields: { auth_type: "bearer_token", auth: JSON.stringify({ token: get("token") }), auth_send: "header" },
      };
    case "basic":
      return {
        fields: {
          auth_type: "basic_auth",
          auth: JSON.stringify({ username: get("username"), password: get("password") }),
          auth_send: "header",
        },
      };
    case "apikey":
      if (get("in").toLowerCase() === "query")
        return get("value")
          ? { fields: {}, queryKey: { key: get("key") || "X-API-Key", value: get("value") } }
          : { fields: {} };
      return {
        fields: {
          auth_type: "api_key",
          auth: JSON.stringify({ key: get("key"), value: get("value") }),
          auth_send: "header",
        },
      };
    case "noauth":
      return { fields: {} };
    default:
      return { fields: {}, lostAuth: typeof auth.type === "string" && auth.type ? auth.type : "unknown" };
  }
}

function exampleFields(response: Response, item: Item): ExampleFields {
  const original = response.originalRequest ?? item.request;
  // A repeated header keeps every value, joined as one header list joins them.
  const headers: Record<string, string> = {};
  response.headers.each((h) => {
    if (!h.key) return;
    const value = String(h.value ?? "");
    headers[h.key] = Object.hasOwn(headers, h.key) ? `${headers[h.key]}, ${value}` : value;
  });
  const contentType = Object.entries(headers).find(([k]) => k.toLowerCase() === "content-type")?.[1] ?? "";
  const text = response.text() ?? "";
  const status = response.code || 0;
  const timeMs = typeof response.responseTime === "number" ? response.responseTime : 0;
  const sizeBytes = Buffer.byteLength(text);
  return {
    name: (response.name || "Example").slice(0, 255),
    method: (original.method || "GET").toUpperCase().slice(0, 16),
    url: original.url.toString(),
    params: writeRows(rowsOf(original.url.query as never)),
    headers: writeRows(rowsOf(original.headers as never)),
    ...bodyFields(original).fields,
    response: JSON.stringify({
      status,
      statusText: response.status || "",
      ok: status >= 200 && status < 300,
      timeMs,
      sizeBytes,
      headers,
      body: text,
      contentType,
    }),
    response_info: JSON.stringify({ status, message: response.status || "", headers, timeMs, sizeBytes, contentType }),
    status: status > 0 ? String(status) : null,
  };
}
