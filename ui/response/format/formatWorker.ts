// Formats a response body away from the page, so a large body never stalls typing: a first
// guess as soon as it is printed, then the settled text when it differs. The body comes in
// parts (see bodyParts).
import { PartCollector } from "./bodyParts";
import { formatLargeBody } from "./formatLarge";

export type FormatRequest = { id: number; part: string; last: boolean } | { id: number; drop: true };

const collector = new PartCollector();

self.onmessage = (event: MessageEvent<FormatRequest>) => {
  const message = event.data;
  if ("drop" in message) return collector.drop(message.id);
  const { id } = message;
  const body = collector.add(id, message.part, message.last);
  if (body === null) return;
  let guess: { text: string; isJson: boolean } | null = null;
  const settled = formatLargeBody(body, (early) => {
    guess = early;
    self.postMessage({ id, ...early, final: false });
  });
  const same = guess !== null && (guess as { text: string }).text === settled.text;
  self.postMessage({ id, ...(same ? { text: null, isJson: settled.isJson } : settled), final: true });
};
