// Formats a response body away from the page, so a large body never stalls typing: a first
// guess as soon as it is printed (from the first part when that is enough), then the settled
// text when it differs. The body comes in parts (see bodyParts).
import { PartCollector } from "./bodyParts";
import { formatLargeBody, printedHead } from "./formatLarge";
import type { FormattedBody } from "./formattedBody";

/** `length` is the whole body's, in characters. */
export type FormatRequest =
  { id: number; part: string; first: boolean; last: boolean; length: number } | { id: number; drop: true };

const collector = new PartCollector();
// The guess already given from a body's first part, by id.
const guessed = new Map<number, FormattedBody>();

self.onmessage = (event: MessageEvent<FormatRequest>) => {
  const message = event.data;
  if ("drop" in message) {
    guessed.delete(message.id);
    return collector.drop(message.id);
  }
  const { id } = message;
  if (message.first && !message.last) {
    const head = printedHead(message.part, message.length, false);
    if (head) {
      guessed.set(id, head);
      self.postMessage({ id, ...head, final: false });
    }
  }
  const body = collector.add(id, message.part, message.last);
  if (body === null) return;
  const known = guessed.get(id);
  guessed.delete(id);
  let guess = known ?? null;
  // The head printed from the first part is the whole body's: it is not printed again.
  const settled = formatLargeBody(
    body,
    (early) => {
      if (guess?.text === early.text) return;
      guess = early;
      self.postMessage({ id, ...early, final: false });
    },
    known,
  );
  const same = guess !== null && guess.text === settled.text;
  self.postMessage({ id, ...(same ? { text: null, isJson: settled.isJson } : settled), final: true });
};
