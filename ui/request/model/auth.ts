// Authorisation as the service stores it: our own compact form, older spellings of the kind,
// and the Postman Collection shapes (lists of key/value rows, or objects per kind).
import {
  asList,
  asObject,
  asText,
  isBlank,
  isJsonObject,
  readJsonText,
  textMember,
  type JsonObject,
} from "./storedJson";
import type { AuthType, RequestDraft } from "./draft";
import { disabledFlagSet } from "./rows";

export type RequestAuth = Pick<
  RequestDraft,
  "authType" | "authToken" | "authUsername" | "authPassword" | "authApiKeyName" | "authApiKey"
>;

/** The service's three auth fields of a request. */
export interface ServerAuth {
  auth_type: string;
  auth: string;
  auth_send: string;
}

const AUTH_ALIASES: Record<string, AuthType> = {
  bearer: "bearer",
  bearer_token: "bearer",
  basic: "basic",
  basic_auth: "basic",
  api_key: "apikey",
  apikey: "apikey",
  none: "none",
  no_auth: "none",
  noauth: "none",
};

const authAlias = (text: unknown): AuthType | undefined =>
  typeof text === "string" ? AUTH_ALIASES[text.trim().toLowerCase()] : undefined;

const TOKEN_KEYS = ["token", "bearer", "access_token"];

interface AuthRow {
  key: string;
  value: string;
  element: JsonObject;
}

const toRow = (element: JsonObject): AuthRow => ({
  key: asText(element.key).trim().toLowerCase(),
  value: asText(element.value),
  element,
});

function rowsOf(value: unknown): AuthRow[] {
  return asList(value).filter(isJsonObject).map(toRow);
}

function firstRowValue(rows: AuthRow[], keys: string[]): string {
  return rows.find((row) => keys.includes(row.key))?.value ?? "";
}

function bearerListToken(list: unknown[]): string | undefined {
  const usable = rowsOf(list).filter((row) => !disabledFlagSet(row.element) && !isBlank(row.value));
  const chosen = usable.find((row) => TOKEN_KEYS.includes(row.key)) ?? usable[0];
  return chosen?.value.trim();
}

function bearerObjectToken(bearer: JsonObject): string | undefined {
  const value = textMember(bearer, "value");
  if (bearer.key === "token" && value !== undefined) return value;
  return textMember(bearer, "token") ?? value;
}

const holdsValuedElement = (list: unknown[]) =>
  list.some((element) => isJsonObject(element) && !isBlank(textMember(element, "value") ?? ""));

function kindHoldsCredential(property: unknown): "list" | "object" | undefined {
  if (Array.isArray(property)) return holdsValuedElement(property) ? "list" : undefined;
  if (!isJsonObject(property)) return undefined;
  const credential = Object.entries(property).some(
    ([name, value]) =>
      !["type", "disabled", "isDisabled"].includes(name) &&
      ((typeof value === "string" && !isBlank(value)) || (Array.isArray(value) && holdsValuedElement(value))),
  );
  return credential ? "object" : undefined;
}

const KIND_PROPERTIES = [
  ["bearer", "bearer"],
  ["basic", "basic"],
  ["apikey", "apikey"],
] as const;

interface FoundCredentials {
  token: string;
  username: string;
  password: string;
  apiKeyName?: string;
  apiKey?: string;
}

/** The kind a stored auth holds when its own kind says none or nothing. */
export function inferAuthType(object: JsonObject, found: FoundCredentials): AuthType {
  const typed = authAlias(object.type);
  if (typed && typed !== "none") return typed;
  if (!isBlank(found.token)) return "bearer";
  if (!isBlank(found.username) || !isBlank(found.password)) return "basic";
  if (!isBlank(found.apiKey ?? "")) return "apikey";
  for (const shape of ["list", "object"] as const) {
    for (const [property, kind] of KIND_PROPERTIES) if (kindHoldsCredential(object[property]) === shape) return kind;
  }
  return "none";
}

/** What the stored auth was read into: its rows (when a list) and its object (when one). */
interface StoredAuth {
  kind: AuthType;
  /** The stored text itself when it is no JSON. */
  plainText: string | undefined;
  rows: AuthRow[];
  object: JsonObject;
}

function readToken({ kind, plainText, rows, object }: StoredAuth): string {
  let token = plainText?.trim() ?? "";
  token = firstRowValue(rows, TOKEN_KEYS) || token;
  const bearer = object.bearer;
  if (typeof object.token === "string") return object.token;
  if (typeof object.value === "string" && token === "" && kind === "bearer") return object.value;
  if (Array.isArray(bearer)) return bearerListToken(bearer) ?? token;
  if (isJsonObject(bearer)) return bearerObjectToken(bearer) ?? token;
  return token;
}

function readBasic({ rows, object }: StoredAuth): { username: string; password: string } {
  let username = firstRowValue(rows, ["username", "user"]) || (textMember(object, "username") ?? "");
  let password = firstRowValue(rows, ["password", "pass"]) || (textMember(object, "password") ?? "");
  const basic = object.basic;
  if (Array.isArray(basic)) {
    const exact = (key: string) =>
      basic.find((element) => isJsonObject(element) && element.key === key) as JsonObject | undefined;
    const user = exact("username")?.value;
    const pass = exact("password")?.value;
    if (typeof user === "string") username = user;
    if (typeof pass === "string") password = pass;
  } else if (isJsonObject(basic)) {
    username = textMember(basic, "username") ?? username;
    password = textMember(basic, "password") ?? password;
  }
  return { username, password };
}

function readApiKey({ rows, object }: StoredAuth): { apiKeyName?: string; apiKey?: string } {
  let apiKey: string | undefined;
  let apiKeyName: string | undefined;
  const objectValue = textMember(object, "value");
  const objectKey = textMember(object, "key");
  if (objectValue !== undefined && !isBlank(objectValue)) apiKey = objectValue;
  if (objectKey !== undefined && !isBlank(objectKey)) apiKeyName = objectKey.trim();
  apiKeyName = firstRowValue(rows, ["key", "name", "header"]) || apiKeyName;
  apiKey = firstRowValue(rows, ["value", "token", "api_key"]) || apiKey;
  const apikey = object.apikey;
  if (Array.isArray(apikey)) {
    const element = apikey.find((item) => isJsonObject(item) && item.key === "value") as JsonObject | undefined;
    if (typeof element?.value === "string") apiKey = element.value;
  } else if (isJsonObject(apikey)) {
    apiKey = textMember(apikey, "value") ?? apiKey;
    const name = textMember(apikey, "key");
    if (name !== undefined && !isBlank(name)) apiKeyName = name.trim();
  }
  return { apiKeyName, apiKey };
}

function readStoredAuth(authType: unknown, auth: unknown): StoredAuth {
  // Other clients store a missing auth as the JSON text null: no credential, not a token.
  const authText = typeof auth === "string" && !isBlank(auth) && auth.trim() !== "null" ? auth : undefined;
  const read = authText !== undefined ? readJsonText(authText) : null;
  const value = read ? read.value : auth;
  const object = asObject(value);
  let kind = authAlias(asText(authType)) ?? "none";
  if (kind === "none") kind = authAlias(object.type) ?? kind;
  return { kind, plainText: read ? undefined : authText, rows: rowsOf(value), object };
}

export function authFromServer(authType: unknown, auth: unknown): RequestAuth {
  const stored = readStoredAuth(authType, auth);
  const found: FoundCredentials = { token: readToken(stored), ...readBasic(stored), ...readApiKey(stored) };
  const kind = stored.kind === "none" ? inferAuthType(stored.object, found) : stored.kind;
  if (kind === "none") {
    return { authType: "none", authToken: "", authUsername: "", authPassword: "", authApiKeyName: "", authApiKey: "" };
  }
  const { token, username, password, apiKeyName, apiKey } = found;
  const result: RequestAuth = { authType: kind, authToken: token, authUsername: username, authPassword: password };
  if (apiKey !== undefined) result.authApiKey = apiKey;
  // A blank key under the default name is the editor's untouched state, not a chosen name.
  const dropDefaultName = kind === "apikey" && isBlank(apiKey ?? "") && apiKeyName?.trim() === "X-API-Key";
  if (apiKeyName !== undefined && !dropDefaultName) result.authApiKeyName = apiKeyName;
  return result;
}

export function authToServer(draft: RequestAuth): ServerAuth {
  const header = (auth: Record<string, string>): ServerAuth => ({
    auth_type: AUTH_WRITTEN[draft.authType],
    auth: JSON.stringify(auth),
    auth_send: "header",
  });
  switch (draft.authType) {
    case "bearer":
      return header({ token: draft.authToken ?? "" });
    case "basic":
      return header({ username: draft.authUsername ?? "", password: draft.authPassword ?? "" });
    case "apikey":
      return header({ key: (draft.authApiKeyName ?? "").trim(), value: draft.authApiKey ?? "" });
    default:
      return { auth_type: "", auth: "", auth_send: "" };
  }
}

const AUTH_WRITTEN: Record<AuthType, string> = {
  none: "",
  bearer: "bearer_token",
  basic: "basic_auth",
  apikey: "api_key",
};
