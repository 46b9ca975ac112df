// Formats a response body away from the page, so a large body never stalls typing.
import { formatLargeBody } from "./formatLarge";

interface FormatRequest {
  id: number;
  body: string;
}

self.onmessage = (event: MessageEvent<FormatRequest>) => {
  const { id, body } = event.data;
  self.postMessage({ id, ...formatLargeBody(body) });
};
