import { WrittenJson, writeJsonKeepingNumbers } from "../http/numberText.ts";
import { type ExampleRow, type RequestRecord, type RequestRow, requestRecord } from "../records.ts";
import type { RequestOf } from "./tree.ts";

// A request's record as last written, with the rows it was written from.
interface Kept {
  row: RequestRow;
  examples: ExampleRow[];
  text: WrittenJson;
}

// Two rows of one statement hold the same values.
function sameRow<T extends object>(a: T, b: T): boolean {
  for (const key in a) if (a[key] !== b[key]) return false;
  return true;
}

const sameRows = <T extends object>(a: T[], b: T[]) => a.length === b.length && a.every((x, i) => sameRow(x, b[i]));

// The answer text of each workspace's tree, kept between reads. A change drops the trees of
// the workspaces it announced itself to; one that announces nothing drops them all, so no
// write can leave a stale tree behind.
//
// A tree built again (after a change) reuses the text of each request whose rows are as they
// were: a save rewrites one request, and writing the other hundreds out again is most of the
// work of a read.
export class TreeCache {
  private texts = new Map<number, Buffer>();
  private requests = new Map<number, Map<number, Kept>>();

  // Kept encoded, so a read sends the bytes as they are.
  get(workspaceId: number, make: (requestOf: RequestOf) => unknown): Buffer {
    let text = this.texts.get(workspaceId);
    if (text === undefined) {
      const before = this.requests.get(workspaceId) ?? new Map<number, Kept>();
      const now = new Map<number, Kept>();
      const requestOf = (row: RequestRow, examples: ExampleRow[]) => {
        let kept = before.get(row.id);
        if (!kept || !sameRow(kept.row, row) || !sameRows(kept.examples, examples)) {
          kept = { row, examples, text: new WrittenJson(writeJsonKeepingNumbers(requestRecord(row, examples))) };
        }
        now.set(row.id, kept);
        // Written out as its record would be; nothing reads it as a record.
        return kept.text as unknown as RequestRecord;
      };
      text = Buffer.from(writeJsonKeepingNumbers(make(requestOf)));
      this.texts.set(workspaceId, text);
      this.requests.set(workspaceId, now);
    }
    return text;
  }

  drop(workspaceIds: Iterable<number>): void {
    for (const id of workspaceIds) this.texts.delete(id);
  }

  clear(): void {
    this.texts.clear();
    this.requests.clear();
  }
}
