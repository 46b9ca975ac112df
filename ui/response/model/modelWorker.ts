// Generates type models away from the page: the generator is large and a big sample takes time.
import { generateTypeModels, type TypeModelInput } from "./generateTypeModels";

self.onmessage = async (event: MessageEvent<{ id: number; input: TypeModelInput }>) => {
  const { id, input } = event.data;
  try {
    self.postMessage({ id, text: await generateTypeModels(input) });
  } catch (error) {
    self.postMessage({ id, error: error instanceof Error ? error.message : "" });
  }
};
