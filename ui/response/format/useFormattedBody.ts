// The shown text of a response body: formatted in place for a small body, in a worker for a
// large one (the view waits for the worker's first answer rather than freezing the page).
import { useEffect, useMemo, useState } from "react";
import { partEnds } from "./bodyParts";
import { capForDisplay } from "./displayCap";
import { formatLargeBody } from "./formatLarge";
import { formatBody, type FormattedBody } from "./formattedBody";
import type { FormatRequest } from "./formatWorker";

/** Bodies from this many characters on are formatted off the page's thread. */
export const LARGE_BODY_CHARS = 512 * 1024;

type Answer = { id: number; text: string | null; isJson: boolean; final: boolean };

let worker: Worker | null = null;
let nextId = 0;
const waiting = new Map<number, (result: FormattedBody) => void>();

function formatWorker(): Worker | null {
  if (typeof Worker === "undefined") return null;
  if (!worker) {
    worker = new Worker(new URL("./formatWorker.ts", import.meta.url), { type: "module" });
    worker.onmessage = (event: MessageEvent<Answer>) => {
      const { id, text, isJson, final } = event.data;
      if (text !== null) waiting.get(id)?.({ text, isJson });
      if (final) waiting.delete(id);
    };
  }
  return worker;
}

/** Formats a large body off the page's thread; `shown` hears the first guess and any settled text. */
function formatLargeBodyAsync(body: string, shown: (result: FormattedBody) => void): () => void {
  const target = formatWorker();
  if (!target) {
    shown(formatLargeBody(body));
    return () => undefined;
  }
  const id = ++nextId;
  waiting.set(id, shown);
  // One part per task: typing goes on between them.
  const ends = partEnds(body.length, (i) => body.charCodeAt(i));
  let sent = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const post = (message: FormatRequest) => target.postMessage(message);
  const sendPart = () => {
    const start = sent === 0 ? 0 : ends[sent - 1]!;
    post({
      id,
      part: body.slice(start, ends[sent]),
      first: sent === 0,
      last: sent === ends.length - 1,
      length: body.length,
    });
    sent++;
    if (sent < ends.length) timer = setTimeout(sendPart, 0);
  };
  sendPart();
  return () => {
    clearTimeout(timer);
    waiting.delete(id);
    if (sent < ends.length) post({ id, drop: true });
  };
}

/** The shown text, or null while a large body is being formatted. */
export function useFormattedBody(body: string, enabled = true): FormattedBody | null {
  const large = body.length >= LARGE_BODY_CHARS;
  const small = useMemo(() => {
    if (!enabled || large) return null;
    const formatted = formatBody(body);
    return { text: capForDisplay(formatted.text), isJson: formatted.isJson };
  }, [body, enabled, large]);
  const [done, setDone] = useState<{ body: string; result: FormattedBody } | null>(null);
  useEffect(() => {
    if (!enabled || !large) return;
    return formatLargeBodyAsync(body, (result) => setDone({ body, result }));
  }, [body, enabled, large]);
  if (!large) return small;
  return done && done.body === body ? done.result : null;
}
