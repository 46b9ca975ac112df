// Takes secrets out of an error report before it leaves the machine: bearer tokens, one-time
// codes, passwords and the user information of URLs, wherever they sit in the report.

export const FILTERED = "[Filtered]";

/** Keys whose values are never sent. */
const SECRET_KEY =
  /token|password|passwd|secret|authorization|cookie|api[-_]?key|^(code|otp|verification_code|one_time_code)$/i;

const TEXT_RULES: [RegExp, string][] = [
  // "Bearer abc" / "Basic abc" in headers or messages
  [/\b(Bearer|Basic)\s+[A-Za-z0-9._~+/=-]+/gi, `$1 ${FILTERED}`],
  // scheme://user:pass@host
  [/\b([a-z][a-z0-9+.-]*:\/\/)[^/\s@]+@/gi, `$1${FILTERED}@`],
  // ?token=... &code=... password=... in query strings and form texts
  [
    /([?&;\s"']|^)((?:[a-z_-]*token|password|passwd|secret|code|otp|verification_code|api[-_]?key)=)[^&#\s"']*/gi,
    `$1$2${FILTERED}`,
  ],
  // "token":"...", "password": "..." in JSON texts
  [
    /("(?:[a-z_-]*token|password|passwd|secret|code|otp|verification_code|authorization|api[-_]?key)"\s*:\s*)"(?:[^"\\]|\\.)*"/gi,
    `$1"${FILTERED}"`,
  ],
];

export function scrubText(text: string): string {
  return TEXT_RULES.reduce((out, [rule, replacement]) => out.replace(rule, replacement), text);
}

/** A scrubbed copy of any JSON-like value (cycles end as FILTERED). */
export function scrubValue<T>(value: T, seen = new WeakSet<object>()): T {
  if (typeof value === "string") return scrubText(value) as T;
  if (typeof value !== "object" || value === null) return value;
  if (seen.has(value)) return FILTERED as T;
  seen.add(value);
  if (Array.isArray(value)) return value.map((item) => scrubValue(item, seen)) as T;
  const out: Record<string, unknown> = {};
  for (const [key, item] of Object.entries(value)) {
    out[key] =
      SECRET_KEY.test(key) && item !== null && item !== undefined && item !== "" ? FILTERED : scrubValue(item, seen);
  }
  return out as T;
}
