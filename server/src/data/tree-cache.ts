// The answer text of each workspace's tree, kept between reads. Any committed change empties
// it whole: changes are rare beside reads, and no write can then leave a stale tree behind.
export class TreeCache {
  private texts = new Map<number, string>();

  get(workspaceId: number, make: () => unknown): string {
    let text = this.texts.get(workspaceId);
    if (text === undefined) {
      text = JSON.stringify(make());
      this.texts.set(workspaceId, text);
    }
    return text;
  }

  clear(): void {
    this.texts.clear();
  }
}
