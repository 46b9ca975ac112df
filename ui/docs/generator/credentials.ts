// Credential header values never reach the shared page in the clear. A value that only names
// {{variables}} (as "Bearer {{token}}" does) reveals nothing and is kept.

const CREDENTIAL_HEADERS = new Set(["authorization", "proxy-authorization", "cookie", "set-cookie"]);
const CREDENTIAL_WORDS = /(api-?key|token|secret|passw(or)?d|auth|session|credential|signature|cookie)/;
const AUTH_SCHEME = /^([A-Za-z][A-Za-z0-9!#$%&'*+.^_`|~-]*)\s+(\S[\s\S]*)$/;
const ONLY_PLACEHOLDERS = /^(\s*\{\{[^}]+\}\}\s*)+$/;

export const MASK = "••••••••";

export function isCredentialHeader(name: string): boolean {
  const lower = name.trim().toLowerCase();
  return CREDENTIAL_HEADERS.has(lower) || CREDENTIAL_WORDS.test(lower.replace(/_/g, "-"));
}

function masked(secret: string): string {
  return ONLY_PLACEHOLDERS.test(secret) ? secret : MASK;
}

/** The header's value as the page may show it: a credential's secret part masked. */
export function maskCredentialHeader(name: string, value: string): string {
  if (!value || !isCredentialHeader(name)) return value;
  const scheme = AUTH_SCHEME.exec(value);
  // "Bearer abc" keeps its scheme word so readers still see what kind of credential it takes.
  if (scheme && /^(authorization|proxy-authorization)$/i.test(name.trim())) return `${scheme[1]} ${masked(scheme[2]!)}`;
  return masked(value);
}
