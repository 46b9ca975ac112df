// The HTTP methods a request may use, in the order of the method menu.
import { asText } from "./storedJson";

export const httpMethods = ["GET", "POST", "PUT", "PATCH", "DELETE", "HEAD", "OPTIONS"] as const;
export type HttpMethod = (typeof httpMethods)[number];

export function isHttpMethod(text: unknown): text is HttpMethod {
  return typeof text === "string" && (httpMethods as readonly string[]).includes(text);
}

/** A stored method upper-cased; "GET" when empty, absent or not one of ours. */
export function normalizeMethod(value: unknown): HttpMethod {
  const method = asText(value).trim().toUpperCase() || "GET";
  return isHttpMethod(method) ? method : "GET";
}

/** A stored method as labels show it: upper-cased, "GET" when empty; any other method as it is. */
export function methodLabel(value: unknown): string {
  return asText(value).trim().toUpperCase() || "GET";
}

/** The style class that colours a method label. */
export function methodClass(method: string | undefined): string {
  return "pm-method-" + ((method ?? "").toUpperCase() || "GET");
}
