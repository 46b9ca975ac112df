// A long text in parts for a worker: a structured copy of tens of megabytes in one message holds
// the page for most of a second, while a megabyte at a time takes a few milliseconds per task.
export const PART_CHARS = 1 << 20;

/** Where each part ends: every PART_CHARS characters, never between the two halves of a surrogate pair. */
export function partEnds(length: number, charCodeAt: (index: number) => number, partChars = PART_CHARS): number[] {
  const ends: number[] = [];
  let at = 0;
  while (at < length) {
    let end = Math.min(at + partChars, length);
    const last = charCodeAt(end - 1);
    if (end < length && end - 1 > at && last >= 0xd800 && last <= 0xdbff) end -= 1;
    ends.push(end);
    at = end;
  }
  return ends;
}

/** Collects the parts of each text by id; hands over the whole text with its last part. */
export class PartCollector {
  private readonly parts = new Map<number, string[]>();

  add(id: number, part: string, last: boolean): string | null {
    const got = this.parts.get(id) ?? [];
    got.push(part);
    if (!last) {
      this.parts.set(id, got);
      return null;
    }
    this.parts.delete(id);
    return got.join("");
  }

  drop(id: number): void {
    this.parts.delete(id);
  }
}
