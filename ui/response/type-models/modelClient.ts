// The page's side of the type-model worker: started on the first generation and kept.
import type { TypeModelInput } from "./typeModelRun";

type Answer = { id: number; text?: string; error?: string };

let worker: Worker | null = null;
let nextId = 0;
const waiting = new Map<number, { resolve: (text: string) => void; reject: (error: Error) => void }>();

function modelWorker(): Worker {
  if (!worker) {
    worker = new Worker(new URL("./modelWorker.ts", import.meta.url), { type: "module" });
    worker.onmessage = (event: MessageEvent<Answer>) => {
      const { id, text, error } = event.data;
      const pending = waiting.get(id);
      waiting.delete(id);
      if (!pending) return;
      if (error !== undefined) pending.reject(new Error(error));
      else pending.resolve(text ?? "");
    };
    worker.onerror = (event) => {
      // The worker could not start: every waiting run fails with the reason.
      for (const pending of waiting.values()) pending.reject(new Error(event.message || "Generation failed"));
      waiting.clear();
      worker = null;
    };
  }
  return worker;
}

/** The generated models, run in the worker where there are workers (in place elsewhere). */
export async function runTypeModels(input: TypeModelInput): Promise<string> {
  if (typeof Worker === "undefined") {
    const { generateTypeModels } = await import("./generateTypeModels");
    return generateTypeModels(input);
  }
  const target = modelWorker();
  const id = ++nextId;
  return new Promise((resolve, reject) => {
    waiting.set(id, { resolve, reject });
    target.postMessage({ id, input });
  });
}
