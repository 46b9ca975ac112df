import sdk from "postman-collection";

const { Collection } = sdk;
import type { FolderRecord, ProjectRecord, RequestRecord } from "../records.ts";
import { readAuth, readRows } from "./rows.ts";

const SCHEMA = "https://schema.getpostman.com/json/collection/v2.1.0/collection.json";

// A project as a collection document (format v2.1), the form the import reads back.
export function exportProject(project: ProjectRecord): object {
  const collection = new Collection({
    info: { name: project.name, schema: SCHEMA } as never,
    item: project.folders.map(folderItem) as never,
    variable: project.environments.map((e) => ({ key: e.name, value: e.value })) as never,
  });
  return collection.toJSON();
}

function folderItem(folder: FolderRecord): object {
  return { name: folder.name, item: [...folder.children.map(folderItem), ...folder.requests.map(requestItem)] };
}

const header = (stored: unknown) => readRows(stored).map((r) => ({ key: r.key, value: r.value, ...(r.disabled ? { disabled: true } : {}) }));

function requestItem(r: RequestRecord): object {
  return {
    name: r.name,
    request: { method: r.method, url: r.url, header: header(r.headers), body: body(r.body_type, r.body), auth: auth(r.auth_type, r.auth) },
    response: r.examples.map((x) => {
      const info = parse(x.response_info) as { status?: number; message?: string; headers?: Record<string, string> } | null;
      const stored = parse(x.response) as { body?: string; status?: number; statusText?: string } | null;
      return {
        name: x.name,
        originalRequest: { method: x.method, url: x.url, header: header(x.headers) },
        code: info?.status ?? stored?.status ?? (Number(x.status) || undefined),
        status: info?.message ?? stored?.statusText ?? "",
        header: Object.entries(info?.headers ?? {}).map(([key, value]) => ({ key, value })),
        body: typeof stored?.body === "string" ? stored.body : typeof x.response === "string" ? x.response : "",
      };
    }),
  };
}

const parse = (v: unknown) => {
  if (typeof v !== "string") return v;
  try { return JSON.parse(v); } catch { return null; }
};

function body(type: string | null, value: unknown): object | undefined {
  const kind = (type ?? "none").toLowerCase().replace(/-/g, "_");
  if (kind === "none" || kind === "") return undefined;
  if (kind.startsWith("multipart")) return { mode: "formdata", formdata: readRows(value).map((r) => ({ key: r.key, value: r.value, type: r.type ?? "text", ...(r.disabled ? { disabled: true } : {}) })) };
  if (kind.startsWith("form") || kind === "x_www_form_urlencoded") return { mode: "urlencoded", urlencoded: readRows(value).map((r) => ({ key: r.key, value: r.value, ...(r.disabled ? { disabled: true } : {}) })) };
  return { mode: "raw", raw: typeof value === "string" ? value : JSON.stringify(value ?? "") };
}

function auth(type: string | null, value: unknown): object | undefined {
  const kind = (type ?? "").toLowerCase();
  const a = readAuth(value);
  const list = (o: Record<string, string>) => Object.entries(o).map(([key, v]) => ({ key, value: v, type: "string" }));
  if (kind === "bearer" || kind === "bearer_token") return { type: "bearer", bearer: list({ token: a.token ?? "" }) };
  if (kind === "basic" || kind === "basic_auth") return { type: "basic", basic: list({ username: a.username ?? "", password: a.password ?? "" }) };
  if (kind === "api_key" || kind === "apikey") return { type: "apikey", apikey: list({ key: a.key || "X-API-Key", value: a.value ?? "", in: "header" }) };
  return undefined;
}
