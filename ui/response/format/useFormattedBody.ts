// The formatted body of a response: computed in place for a small body, in a worker for a
// large one (the view waits for it rather than freezing the page).
import { useEffect, useMemo, useState } from "react";
import { formatBody, type FormattedBody } from "./formattedBody";

/** Bodies from this many characters on are formatted off the page's thread. */
export const LARGE_BODY_CHARS = 512 * 1024;

let worker: Worker | null = null;
let nextId = 0;
const waiting = new Map<number, (result: FormattedBody) => void>();

function formatWorker(): Worker | null {
  if (typeof Worker === "undefined") return null;
  if (!worker) {
    worker = new Worker(new URL("./formatWorker.ts", import.meta.url), { type: "module" });
    worker.onmessage = (event: MessageEvent<FormattedBody & { id: number }>) => {
      const { id, text, isJson } = event.data;
      waiting.get(id)?.({ text, isJson });
      waiting.delete(id);
    };
  }
  return worker;
}

/** The formatted body, off the page's thread where workers exist. */
export function formatBodyAsync(body: string): Promise<FormattedBody> {
  const target = formatWorker();
  if (!target) return Promise.resolve(formatBody(body));
  const id = ++nextId;
  return new Promise((resolve) => {
    waiting.set(id, resolve);
    target.postMessage({ id, body });
  });
}

/** The formatted body, or null while a large body is being formatted. */
export function useFormattedBody(body: string, enabled = true): FormattedBody | null {
  const large = body.length >= LARGE_BODY_CHARS;
  const small = useMemo(() => (enabled && !large ? formatBody(body) : null), [body, enabled, large]);
  const [done, setDone] = useState<{ body: string; result: FormattedBody } | null>(null);
  useEffect(() => {
    if (!enabled || !large) return;
    let current = true;
    void formatBodyAsync(body).then((result) => current && setDone({ body, result }));
    return () => {
      current = false;
    };
  }, [body, enabled, large]);
  if (!large) return small;
  return done && done.body === body ? done.result : null;
}
