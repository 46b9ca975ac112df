// Generates type models away from the page: the generator is large and a big sample takes time.
// The worker is its own chunk, fetched with the generator on the first generation.
import * as generator from "quicktype-core";
import { runTypeGenerator, type TypeModelInput } from "./typeModelRun";

self.onmessage = async (event: MessageEvent<{ id: number; input: TypeModelInput }>) => {
  const { id, input } = event.data;
  try {
    self.postMessage({ id, text: await runTypeGenerator(generator, input) });
  } catch (error) {
    self.postMessage({ id, error: error instanceof Error ? error.message : "" });
  }
};
