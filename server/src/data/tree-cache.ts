import { writeJsonKeepingNumbers } from "../http/numberText.ts";

// The answer text of each workspace's tree, kept between reads. Any committed change empties
// it whole: changes are rare beside reads, and no write can then leave a stale tree behind.
export class TreeCache {
  private texts = new Map<number, Buffer>();

  // Kept encoded, so a read sends the bytes as they are.
  get(workspaceId: number, make: () => unknown): Buffer {
    let text = this.texts.get(workspaceId);
    if (text === undefined) {
      text = Buffer.from(writeJsonKeepingNumbers(make()));
      this.texts.set(workspaceId, text);
    }
    return text;
  }

  clear(): void {
    this.texts.clear();
  }
}
