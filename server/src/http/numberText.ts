// JSON that keeps each number as it was written. JavaScript's reader turns 1.0 into 1 and cuts a
// 20-digit id to its nearest double, so free-form fields (bodies, rows, stored responses) would
// come back other than they were sent. Such numbers are read as `NumberText`, which writes out
// its own text again; every other number, and every plain JSON writer, sees an ordinary number.
import { randomUUID } from "node:crypto";
import type { TimeSlices } from "../turns.ts";

export class NumberText {
  constructor(readonly text: string) {}
  // Where a plain writer meets it, the number's value, as before.
  toJSON(): number {
    return Number(this.text);
  }
  toString(): string {
    return this.text;
  }
  valueOf(): number {
    return Number(this.text);
  }
}

// JSON text written out already (a record kept from an earlier answer): the writer below puts
// it in as it stands.
export class WrittenJson {
  constructor(readonly text: string) {}
}

const NUMBER = /-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?/y;

class Reader {
  at = 0;
  sawNumberText = false;
  constructor(readonly text: string) {}

  fail(): never {
    throw new SyntaxError(`Unexpected JSON at position ${this.at}`);
  }

  space(): void {
    const t = this.text;
    while (this.at < t.length) {
      const c = t.charCodeAt(this.at);
      if (c !== 0x20 && c !== 0x09 && c !== 0x0a && c !== 0x0d) return;
      this.at++;
    }
  }

  value(): unknown {
    this.space();
    const c = this.text[this.at];
    if (c === "{") return this.object();
    if (c === "[") return this.array();
    if (c === '"') return this.string();
    for (const [word, value] of [
      ["true", true],
      ["false", false],
      ["null", null],
    ] as const) {
      if (this.text.startsWith(word, this.at)) {
        this.at += word.length;
        return value;
      }
    }
    return this.number();
  }

  number(): number | NumberText {
    NUMBER.lastIndex = this.at;
    const match = NUMBER.exec(this.text);
    if (!match) this.fail();
    this.at += match[0].length;
    const value = Number(match[0]);
    if (String(value) === match[0]) return value;
    this.sawNumberText = true;
    return new NumberText(match[0]);
  }

  // The end is found by hand; the platform's reader checks and decodes the escapes.
  string(): string {
    const start = this.at;
    const t = this.text;
    for (let i = start + 1; i < t.length; i++) {
      const c = t.charCodeAt(i);
      if (c === 0x5c) i++;
      else if (c === 0x22) {
        this.at = i + 1;
        return JSON.parse(t.slice(start, i + 1)) as string;
      }
    }
    return this.fail();
  }

  array(): unknown[] {
    this.at++;
    const out: unknown[] = [];
    this.space();
    if (this.text[this.at] === "]") {
      this.at++;
      return out;
    }
    for (;;) {
      out.push(this.value());
      this.space();
      const c = this.text[this.at++];
      if (c === "]") return out;
      if (c !== ",") this.fail();
    }
  }

  object(): Record<string, unknown> {
    this.at++;
    const out: Record<string, unknown> = {};
    this.space();
    if (this.text[this.at] === "}") {
      this.at++;
      return out;
    }
    for (;;) {
      this.space();
      if (this.text[this.at] !== '"') this.fail();
      const key = this.string();
      this.space();
      if (this.text[this.at++] !== ":") this.fail();
      // An own member, as the platform's reader makes it, "__proto__" included.
      Object.defineProperty(out, key, { value: this.value(), enumerable: true, writable: true, configurable: true });
      this.space();
      const c = this.text[this.at++];
      if (c === "}") return out;
      if (c !== ",") this.fail();
    }
  }
}

/**
 * Reads a JSON text as strictly as `JSON.parse`, numbers kept as written; `numberText` tells
 * whether any number needed its text. Nesting must be bounded by the caller.
 */
export function readJsonKeepingNumbers(text: string): { value: unknown; numberText: boolean } {
  const reader = new Reader(text);
  const value = reader.value();
  reader.space();
  if (reader.at !== text.length) reader.fail();
  return { value, numberText: reader.sawNumberText };
}

// A value read by a plain reader, mapped to the same value read keeping its numbers, so that
// writing it out (storing a field) gives the numbers as they were sent.
const keptForm = new WeakMap<object, unknown>();

const isContainer = (value: unknown): value is object => value !== null && typeof value === "object";

/** Remembers, for each object and list of `plain` that holds a kept number, its kept form. */
export function rememberNumberText(plain: unknown, kept: unknown): boolean {
  if (kept instanceof NumberText) return true;
  if (!isContainer(plain) || !isContainer(kept)) return false;
  let holds = false;
  for (const [key, member] of Object.entries(plain)) {
    if (rememberNumberText(member, (kept as Record<string, unknown>)[key])) holds = true;
  }
  if (holds) keptForm.set(plain, kept);
  return holds;
}

const MARK = `quvo-number-${randomUUID()}-`;
const MARKED = new RegExp(`"${MARK}(\\d+)"`, "g");

/**
 * `JSON.stringify` that writes kept numbers as their text, written JSON as it stands, and a value
 * remembered above as its kept form while that still means the same (a changed value is written
 * as it now stands).
 */
export function writeJsonKeepingNumbers(value: unknown): string {
  const texts: string[] = [];
  const text = JSON.stringify(value, function (this: Record<string, unknown>, key, member: unknown) {
    const own = this[key];
    if (own instanceof NumberText || own instanceof WrittenJson) {
      texts.push(own.text);
      return MARK + (texts.length - 1);
    }
    if (isContainer(own)) {
      const kept = keptForm.get(own);
      if (kept !== undefined && JSON.stringify(kept) === JSON.stringify(own)) return kept;
    }
    return member;
  });
  if (texts.length === 0) return text;
  return text.replace(MARKED, (_, index: string) => texts[Number(index)]!);
}

const plainLeaf = (value: unknown) => value === null || (typeof value !== "object" && typeof value !== "function");

/**
 * `writeJsonKeepingNumbers` a slice of time at a time: lists and objects are written member by
 * member with a turn between slices, so that a large answer does not hold up other calls.
 */
export async function writeJsonKeepingNumbersInTurns(value: unknown, slices: TimeSlices): Promise<string> {
  const out: string[] = [];
  const write = async (v: unknown): Promise<void> => {
    if (slices.over) await slices.next();
    if (plainLeaf(v)) {
      out.push(JSON.stringify(v) ?? "null");
      return;
    }
    // What has its own form (a kept number, a remembered body, a `toJSON`) is written whole.
    if (!isContainer(v) || keptForm.has(v) || typeof (v as { toJSON?: unknown }).toJSON === "function") {
      out.push(writeJsonKeepingNumbers(v) ?? "null");
      return;
    }
    if (Array.isArray(v)) {
      out.push("[");
      for (let i = 0; i < v.length; i++) {
        if (i > 0) out.push(",");
        const member: unknown = v[i];
        await write(member === undefined || typeof member === "function" || typeof member === "symbol" ? null : member);
      }
      out.push("]");
      return;
    }
    out.push("{");
    let first = true;
    for (const [key, member] of Object.entries(v)) {
      if (member === undefined || typeof member === "function" || typeof member === "symbol") continue;
      out.push(first ? "" : ",", JSON.stringify(key), ":");
      first = false;
      await write(member);
    }
    out.push("}");
  };
  await write(value);
  return out.join("");
}
