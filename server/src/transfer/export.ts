import sdk from "postman-collection";

const { Collection, Url } = sdk;
import type { ExampleRecord, FolderRecord, ProjectRecord, RequestRecord } from "../records.ts";
import { type PlainRow, readAuth, readRows } from "./rows.ts";

const SCHEMA = "https://schema.getpostman.com/json/collection/v2.1.0/collection.json";

// A project as a collection document (format v2.1), the form the import reads back: disabled
// rows, row comments, file parts, an explicit "no auth" and each example's request survive.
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

// The members every row kind shares: its key, a disabled flag and its comment, when set.
const rowMembers = (r: PlainRow) => ({
  key: r.key,
  ...(r.disabled ? { disabled: true } : {}),
  ...(r.description ? { description: r.description } : {}),
});
const valueRow = (r: PlainRow) => ({ ...rowMembers(r), value: r.value });
const header = (stored: unknown) => readRows(stored).map(valueRow);

// The URL text holds the enabled parameters; the stored rows add the disabled ones and the
// comments. Rows that no longer match the text leave the text's own parameters in charge.
function url(text: string, params: unknown): object {
  const parsed = new Url(text).toJSON() as { query?: Array<{ key?: string | null; value?: string | null }> };
  const inText = parsed.query ?? [];
  const rows = readRows(params);
  const enabled = rows.filter((r) => !r.disabled);
  const matches =
    enabled.length === inText.length &&
    enabled.every((r, i) => r.key === (inText[i]!.key ?? "") && r.value === (inText[i]!.value ?? ""));
  // A key written without "=" in the text (`?debug`) stays without one.
  let next = 0;
  const bare = (r: PlainRow) => !r.disabled && inText[next++]?.value === null && r.value === "";
  const query = matches
    ? rows.map((r) => (bare(r) ? { ...valueRow(r), value: null } : valueRow(r)))
    : [...inText, ...rows.filter((r) => r.disabled).map(valueRow)];
  return { ...parsed, query };
}

// What a request and an example's request share.
const requestPart = (x: Pick<RequestRecord, "method" | "url" | "params" | "headers" | "body_type" | "body">) => ({
  method: x.method ?? "GET",
  url: url(x.url ?? "", x.params),
  header: header(x.headers),
  body: body(x.body_type, x.body, x.headers),
});

function requestItem(r: RequestRecord): object {
  return {
    name: r.name,
    request: { ...requestPart(r), auth: auth(r.auth_type, r.auth) },
    response: r.examples.map(exampleItem),
  };
}

function exampleItem(x: ExampleRecord): object {
  const info = parse(x.response_info) as { status?: number; message?: string; headers?: Record<string, string> } | null;
  const stored = parse(x.response) as { body?: string; status?: number; statusText?: string } | null;
  return {
    name: x.name,
    originalRequest: requestPart(x),
    code: info?.status ?? stored?.status ?? (Number(x.status) || undefined),
    status: info?.message ?? stored?.statusText ?? "",
    header: Object.entries(info?.headers ?? {}).map(([key, value]) => ({ key, value })),
    body: typeof stored?.body === "string" ? stored.body : typeof x.response === "string" ? x.response : "",
  };
}

const parse = (v: unknown) => {
  if (typeof v !== "string") return v;
  try {
    return JSON.parse(v);
  } catch {
    return null;
  }
};

// The language a raw body is read back with: what its Content-Type row names, else JSON, which is
// what a text body sends here without one.
const LANGUAGES: Array<[RegExp, string]> = [
  [/xml/i, "xml"],
  [/html/i, "html"],
  [/javascript/i, "javascript"],
  [/^text\//i, "text"],
];
function rawLanguage(headers: unknown): string {
  const type = readRows(headers).find((r) => !r.disabled && r.key.trim().toLowerCase() === "content-type")?.value ?? "";
  return LANGUAGES.find(([pattern]) => pattern.test(type))?.[1] ?? "json";
}

function body(type: string | null, value: unknown, headers: unknown): object | undefined {
  const kind = (type ?? "none").toLowerCase().replace(/-/g, "_");
  if (kind === "none" || kind === "") return undefined;
  if (kind.startsWith("multipart")) {
    // A file part names its file in `src`; `value` is for text parts only.
    return {
      mode: "formdata",
      formdata: readRows(value).map((r) =>
        r.type === "file" ? { ...rowMembers(r), type: "file", src: r.value } : { ...valueRow(r), type: "text" },
      ),
    };
  }
  if (kind.startsWith("form") || kind === "x_www_form_urlencoded")
    return { mode: "urlencoded", urlencoded: readRows(value).map(valueRow) };
  return {
    mode: "raw",
    raw: typeof value === "string" ? value : JSON.stringify(value ?? ""),
    options: { raw: { language: rawLanguage(headers) } },
  };
}

function auth(type: string | null, value: unknown): object | undefined {
  const kind = (type ?? "").toLowerCase();
  const a = readAuth(value);
  const list = (o: Record<string, string>) => Object.entries(o).map(([key, v]) => ({ key, value: v, type: "string" }));
  if (kind === "bearer" || kind === "bearer_token") return { type: "bearer", bearer: list({ token: a.token ?? "" }) };
  if (kind === "basic" || kind === "basic_auth")
    return { type: "basic", basic: list({ username: a.username ?? "", password: a.password ?? "" }) };
  if (kind === "api_key" || kind === "apikey")
    return { type: "apikey", apikey: list({ key: a.key || "X-API-Key", value: a.value ?? "", in: "header" }) };
  // Our requests inherit nothing: no auth is said outright, so a folder's auth never fills it.
  if (kind === "" || kind === "none" || kind === "noauth" || kind === "no_auth") return { type: "noauth" };
  return undefined;
}
