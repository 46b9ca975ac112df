import { notFound } from "./errors.ts";

// Path ids are positive integers written in plain digits; anything else names nothing.
export function pathId(value: unknown, kind: string): number {
  if (typeof value === "string" && /^[1-9][0-9]{0,15}$/.test(value)) {
    const id = Number(value);
    if (Number.isSafeInteger(id)) return id;
  }
  throw notFound(kind);
}
