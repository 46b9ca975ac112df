// Credentials never leave in the clear in what we share or keep for showing (the generated
// documentation page, the response display store's copy on disk): header values that carry a
// credential, and the password of a URL with user information. A value that only names
// {{variables}} (as "Bearer {{token}}" does) reveals nothing and is kept.

const CREDENTIAL_HEADERS = new Set(["authorization", "proxy-authorization", "cookie", "set-cookie"]);
// These words mark a credential wherever they stand in a name (X-Auth-User, X-Session-Id); "key"
// does at the end of one (X-Access-Key, Key, Ocp-Apim-Subscription-Key).
const CREDENTIAL_WORDS = /api-?key|token|secret|passw(or)?d|auth|session|credential|signature|cookie|key$/;
const AUTH_SCHEME = /^([A-Za-z][A-Za-z0-9!#$%&'*+.^_`|~-]*)\s+(\S[\s\S]*)$/;
const ONLY_PLACEHOLDERS = /^(\s*\{\{[^}]+\}\}\s*)+$/;
// scheme://user:password@ — the user name stays, as in the request log.
const URL_PASSWORD = /([a-z][a-z0-9+.-]*:\/\/[^\s/?#@:]*):([^\s/?#]*)@/gi;

export const MASK = "••••••••";

export function isCredentialHeader(name: string): boolean {
  const lower = name.trim().toLowerCase().replace(/_/g, "-");
  return CREDENTIAL_HEADERS.has(lower) || CREDENTIAL_WORDS.test(lower);
}

function masked(secret: string): string {
  return ONLY_PLACEHOLDERS.test(secret) ? secret : MASK;
}

/** The text with the password of every URL in it masked. */
export function maskUrlPasswords(text: string): string {
  if (!text.includes("@")) return text;
  return text.replace(
    URL_PASSWORD,
    (_whole, head: string, password: string) => `${head}:${password ? masked(password) : ""}@`,
  );
}

/** The header's value as it may be shown or kept: a credential's secret part masked, URL passwords too. */
export function maskCredentialHeader(name: string, value: string): string {
  if (!value) return value;
  if (!isCredentialHeader(name)) return maskUrlPasswords(value);
  const scheme = AUTH_SCHEME.exec(value);
  // "Bearer abc" keeps its scheme word so readers still see what kind of credential it takes.
  if (scheme && /^(authorization|proxy-authorization)$/i.test(name.trim())) return `${scheme[1]} ${masked(scheme[2]!)}`;
  return masked(value);
}
