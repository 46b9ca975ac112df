import sdk, { type RequestAuth, type Response } from "postman-collection";

const { Collection, Item, ItemGroup } = sdk;
type Collection = sdk.Collection;
type Item = sdk.Item;
type ItemGroup<T extends sdk.Item> = sdk.ItemGroup<T>;
import type { Db } from "../db/database.ts";
import { type RequestFields, insertEnvironment, insertExample, insertFolder, insertProject, insertRequest } from "../data/writes.ts";
import { invalidField } from "../http/errors.ts";
import { type PlainRow, writeRows } from "./rows.ts";

export interface ImportResult { projectId: number; folders: number; requests: number; examples: number }

// Walks a collection (format v2.1) into one project of the workspace: groups become folders,
// items requests, saved responses examples, collection variables the project's variables.
// Items outside any group go to a root folder named after the collection. The caller runs
// this inside its transaction; `checkpoint` runs after each folder (the test fault hook).
export function importCollection(db: Db, workspaceId: number, document: unknown, checkpoint: () => void = () => {}): ImportResult {
  if (!document || typeof document !== "object" || Array.isArray(document)) throw invalidField("collection", "Collection must be a JSON object.");
  const doc = document as { item?: unknown; info?: { name?: unknown } };
  if (!Array.isArray(doc.item)) throw invalidField("item", "The collection has no item list.");
  let collection: Collection;
  try {
    collection = new Collection(document as ConstructorParameters<typeof Collection>[0]);
  } catch (e) {
    throw invalidField("collection", `The collection could not be read: ${(e as Error).message}`);
  }
  const name = (typeof doc.info?.name === "string" && doc.info.name.trim()) || "Imported collection";
  const result: ImportResult = { projectId: insertProject(db, workspaceId, name.slice(0, 255)), folders: 0, requests: 0, examples: 0 };

  collection.variables.each((v) => {
    if (v.key) insertEnvironment(db, result.projectId, String(v.key).slice(0, 255), v.value === undefined || v.value === null ? "" : String(v.value));
  });

  let looseFolder: number | null = null;
  const walkGroup = (group: ItemGroup<Item>, parentId: number | null) => {
    const folderId = insertFolder(db, result.projectId, parentId, (group.name || "Folder").slice(0, 255));
    result.folders++;
    group.items.each((child) => walk(child, folderId));
    checkpoint();
  };
  const walk = (entry: Item | ItemGroup<Item>, folderId: number | null) => {
    if (ItemGroup.isItemGroup(entry)) return walkGroup(entry as ItemGroup<Item>, folderId);
    if (!Item.isItem(entry)) return;
    if (folderId === null) {
      looseFolder ??= insertFolder(db, result.projectId, null, name.slice(0, 255));
      folderId = looseFolder;
    }
    const item = entry as Item;
    const requestId = insertRequest(db, folderId, requestFields(item));
    result.requests++;
    item.responses.each((response: Response) => {
      insertExample(db, requestId, exampleFields(response, item));
      result.examples++;
    });
  };
  collection.items.each((entry) => walk(entry as Item | ItemGroup<Item>, null));
  return result;
}

const rowsOf = (list: { each: (fn: (e: { key?: string | null; value?: unknown; disabled?: boolean; type?: string; src?: unknown; description?: unknown }) => void) => void } | undefined, withType = false): PlainRow[] => {
  const rows: PlainRow[] = [];
  list?.each((e) => {
    const description = typeof e.description === "string" ? e.description : (e.description as { content?: string } | undefined)?.content;
    rows.push({
      key: e.key ?? "", value: e.type === "file" ? String(e.src ?? "") : e.value === undefined || e.value === null ? "" : String(e.value),
      disabled: e.disabled === true, ...(withType ? { type: e.type === "file" ? "file" as const : "text" as const } : {}),
      ...(description ? { description } : {}),
    });
  });
  return rows;
};

function requestFields(item: Item): RequestFields {
  const request = item.request;
  const fields: RequestFields = {
    name: (item.name || "Request").slice(0, 255),
    method: (request.method || "GET").toUpperCase().slice(0, 16),
    url: request.url.toString(),
    params: writeRows(rowsOf(request.url.query as never)),
    headers: writeRows(rowsOf(request.headers as never)),
    body_type: "none", body: "", auth_type: "", auth: "", auth_send: "",
  };
  const body = request.body as (typeof request.body & { disabled?: boolean; graphql?: unknown }) | undefined;
  if (body && !body.disabled) {
    if (body.mode === "raw" || body.mode === "graphql") {
      fields.body_type = "json";
      fields.body = body.mode === "raw" ? body.raw ?? "" : JSON.stringify(body.graphql ?? {});
    } else if (body.mode === "urlencoded") {
      fields.body_type = "form_url_encoded";
      fields.body = writeRows(rowsOf(body.urlencoded as never));
    } else if (body.mode === "formdata") {
      fields.body_type = "multipart_form";
      fields.body = writeRows(rowsOf(body.formdata as never, true));
    }
  }
  Object.assign(fields, authFields(item.getAuth()));
  return fields;
}

function authFields(auth: RequestAuth | undefined): Partial<RequestFields> {
  if (!auth) return {};
  const p = auth.parameters();
  const get = (key: string) => {
    const v = p?.get(key);
    return v === undefined || v === null ? "" : String(v);
  };
  switch (auth.type) {
    case "bearer": return { auth_type: "bearer_token", auth: JSON.stringify({ token: get("token") }), auth_send: "header" };
    case "basic": return { auth_type: "basic_auth", auth: JSON.stringify({ username: get("username"), password: get("password") }), auth_send: "header" };
    case "apikey": return { auth_type: "api_key", auth: JSON.stringify({ key: get("key"), value: get("value") }), auth_send: "header" };
    default: return {};
  }
}

function exampleFields(response: Response, item: Item) {
  const original = response.originalRequest ?? item.request;
  const headers: Record<string, string> = {};
  response.headers.each((h) => { if (h.key) headers[h.key] = String(h.value ?? ""); });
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
    body_type: "none", body: "",
    response: JSON.stringify({ status, statusText: response.status || "", ok: status >= 200 && status < 300, timeMs, sizeBytes, headers, body: text, contentType }),
    response_info: JSON.stringify({ status, message: response.status || "", headers, timeMs, sizeBytes, contentType }),
    status: status > 0 ? String(status) : null,
  };
}
