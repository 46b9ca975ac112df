// Long work done a slice of time at a time, with a turn of the event loop between slices, so
// that other members' calls are served meanwhile.

// Lets the other calls waiting on the service be served before going on.
export const nextTurn = () => new Promise<void>((resolve) => setImmediate(resolve));

export class TimeSlices {
  private start = performance.now();
  constructor(private readonly sliceMs: number) {}

  get over(): boolean {
    return performance.now() - this.start >= this.sliceMs;
  }

  async next(): Promise<void> {
    await nextTurn();
    this.start = performance.now();
  }

  async nextIfOver(): Promise<void> {
    if (this.over) await this.next();
  }
}
