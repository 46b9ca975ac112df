import sdk, { type RequestAuth, type Response } from "postman-collection";

const { Collection, Item, ItemGroup } = sdk;
type Collection = sdk.Collection;
type Item = sdk.Item;
type ItemGroup<T extends sdk.Item> = sdk.ItemGroup<T>;
import type { Db } from "../db/database.ts";
import {
  type RequestFields,
  insertEnvironment,
  insertExample,
  insertFolder,
  insertProject,
  insertRequest,
} from "../data/writes.ts";
import { invalidField } from "../http/errors.ts";
import { type PlainRow, writeRows } from "./rows.ts";

export interface ImportResult {
  projectId: number;
  folders: number;
  requests: number;
  examples: number;
  // Requests whose auth kind the model cannot hold, by kind; they were imported without auth.
  lostAuth: Record<string, number>;
}

// Walks a collection (format v2.1) into one project of the workspace: groups become folders,
// items requests, saved responses examples, collection variables the project's variables.
// Items outside any group go to a root folder named after the collection. The caller runs
// this inside its transaction; `checkpoint` runs after each folder (the test fault hook).
// An item whose name is present but not text is refused, naming the item.
export function importCollection(
  db: Db,
  workspaceId: number,
  document: unknown,
  checkpoint: () => void = () => {},
): ImportResult {
  if (!document || typeof document !== "object" || Array.isArray(document))
    throw invalidField("collection", "Collection must be a JSON object.");
  const doc = document as { item?: unknown; info?: { name?: unknown } };
  if (!Array.isArray(doc.item)) throw invalidField("item", "The collection has no item list.");
  let collection: Collection;
  try {
    collection = new Collection(document as ConstructorParameters<typeof Collection>[0]);
  } catch (e) {
    throw invalidField("collection", `The collection could not be read: ${(e as Error).message}`);
  }
  const name = (typeof doc.info?.name === "string" && doc.info.name.trim()) || "Imported collection";
  const result: ImportResult = {
    projectId: insertProject(db, workspaceId, name.slice(0, 255)),
    folders: 0,
    requests: 0,
    examples: 0,
    lostAuth: {},
  };

  collection.variables.each((v) => {
    if (v.key)
      insertEnvironment(
        db,
        result.projectId,
        String(v.key).slice(0, 255),
        v.value === undefined || v.value === null ? "" : String(v.value),
      );
  });

  let looseFolder: number | null = null;
  const walkGroup = (group: ItemGroup<Item>, parentId: number | null, place: Place) => {
    const folderId = insertFolder(db, result.projectId, parentId, textName(group.name, place, "Folder"));
    result.folders++;
    const inside = { path: `${place.path}.item`, where: `folder "${group.name || "Folder"}"` };
    let index = 0;
    group.items.each((child) => walk(child, folderId, { ...inside, path: `${inside.path}.${index}`, index: index++ }));
    checkpoint();
  };
  const walk = (entry: Item | ItemGroup<Item>, folderId: number | null, place: Place) => {
    if (ItemGroup.isItemGroup(entry)) return walkGroup(entry as ItemGroup<Item>, folderId, place);
    if (!Item.isItem(entry)) return;
    if (folderId === null) {
      looseFolder ??= insertFolder(db, result.projectId, null, name.slice(0, 255));
      folderId = looseFolder;
    }
    const item = entry as Item;
    const { fields, lostAuth } = requestFields(item, textName(item.name, place, "Request"));
    const requestId = insertRequest(db, folderId, fields);
    result.requests++;
    if (lostAuth) result.lostAuth[lostAuth] = (result.lostAuth[lostAuth] ?? 0) + 1;
    item.responses.each((response: Response) => {
      insertExample(db, requestId, exampleFields(response, item));
      result.examples++;
    });
  };
  let index = 0;
  collection.items.each((entry) =>
    walk(entry as Item | ItemGroup<Item>, null, { path: `item.${index}`, where: "the collection", index: index++ }),
  );
  return result;
}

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

const rowsOf = (
  list:
    | {
        each: (
          fn: (e: {
            key?: string | null;
            value?: unknown;
            disabled?: boolean;
            type?: string;
            src?: unknown;
            description?: unknown;
          }) => void,
        ) => void;
      }
    | undefined,
  withType = false,
): PlainRow[] => {
  const rows: PlainRow[] = [];
  list?.each((e) => {
    const description =
      typeof e.description === "string" ? e.description : (e.description as { content?: string } | undefined)?.content;
    rows.push({
      key: e.key ?? "",
      value: e.type === "file" ? String(e.src ?? "") : e.value === undefined || e.value === null ? "" : String(e.value),
      disabled: e.disabled === true,
      ...(withType ? { type: e.type === "file" ? ("file" as const) : ("text" as const) } : {}),
      ...(description ? { description } : {}),
    });
  });
  return rows;
};

type BodyFields = Pick<RequestFields, "body_type" | "body">;

// A request's or an example's body in the stored form.
function bodyFields(source: sdk.Request): BodyFields {
  const body = source.body as (typeof source.body & { disabled?: boolean; graphql?: unknown }) | undefined;
  if (!body || body.disabled) return { body_type: "none", body: "" };
  if (body.mode === "raw") return { body_type: "json", body: body.raw ?? "" };
  if (body.mode === "graphql") return { body_type: "json", body: JSON.stringify(body.graphql ?? {}) };
  if (body.mode === "urlencoded")
    return { body_type: "form_url_encoded", body: writeRows(rowsOf(body.urlencoded as never)) };
  if (body.mode === "formdata")
    return { body_type: "multipart_form", body: writeRows(rowsOf(body.formdata as never, true)) };
  return { body_type: "none", body: "" };
}

function requestFields(item: Item, name: string): { fields: RequestFields; lostAuth?: string } {
  const request = item.request;
  const { fields: auth, lostAuth } = authFields(item.getAuth());
  const fields: RequestFields = {
    name,
    method: (request.method || "GET").toUpperCase().slice(0, 16),
    url: request.url.toString(),
    params: writeRows(rowsOf(request.url.query as never)),
    headers: writeRows(rowsOf(request.headers as never)),
    ...bodyFields(request),
    auth_type: "",
    auth: "",
    auth_send: "",
    ...auth,
  };
  return { fields, ...(lostAuth ? { lostAuth } : {}) };
}

// The auth kinds the model holds; any other kind is reported as lost.
function authFields(auth: RequestAuth | undefined): { fields: Partial<RequestFields>; lostAuth?: string } {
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

function exampleFields(response: Response, item: Item) {
  const original = response.originalRequest ?? item.request;
  const headers: Record<string, string> = {};
  response.headers.each((h) => {
    if (h.key) headers[h.key] = String(h.value ?? "");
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
    ...bodyFields(original),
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
