// What the control interface reads back: every call answered and every broadcast sent, in
// order, bounded so a long test run cannot grow it without end.
export type JournalEntry =
  | {
      seq: number;
      at: string;
      kind: "call";
      operation: string;
      method: string;
      path: string;
      status: number;
      member_id: number | null;
    }
  | { seq: number; at: string; kind: "broadcast"; channel: string; event: string; payload: unknown };

type NewEntry =
  | Omit<Extract<JournalEntry, { kind: "call" }>, "seq" | "at">
  | Omit<Extract<JournalEntry, { kind: "broadcast" }>, "seq" | "at">;

export class Journal {
  private entries: JournalEntry[] = [];
  private seq = 0;
  constructor(private readonly limit = 10_000) {}

  add(entry: NewEntry): void {
    this.entries.push({ ...entry, seq: ++this.seq, at: new Date().toISOString() } as JournalEntry);
    if (this.entries.length > this.limit) this.entries.splice(0, this.entries.length - this.limit);
  }
  since(seq: number): JournalEntry[] {
    return this.entries.filter((e) => e.seq > seq);
  }
  clear(): void {
    this.entries = [];
  }
}
