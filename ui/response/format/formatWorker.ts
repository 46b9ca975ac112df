// Formats a response body away from the page, so a large body never stalls typing: a first
// guess as soon as it is printed, then the settled text when it differs.
import { formatLargeBody } from "./formatLarge";

interface FormatRequest {
  id: number;
  body: string;
}

self.onmessage = (event: MessageEvent<FormatRequest>) => {
  const { id, body } = event.data;
  let guess: { text: string; isJson: boolean } | null = null;
  const settled = formatLargeBody(body, (early) => {
    guess = early;
    self.postMessage({ id, ...early, final: false });
  });
  const same = guess !== null && (guess as { text: string }).text === settled.text;
  self.postMessage({ id, ...(same ? { text: null, isJson: settled.isJson } : settled), final: true });
};
