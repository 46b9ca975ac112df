// Type models from the JSON of a request body and a response, with the type generator loaded
// on the first run and kept.
import { runTypeGenerator, type TypeModelInput } from "./typeModelRun";

export type { TypeModelInput } from "./typeModelRun";
export { requestSample, responseSample } from "./typeModelRun";

let generator: Promise<typeof import("quicktype-core")> | null = null;

export async function generateTypeModels(input: TypeModelInput): Promise<string> {
  generator ??= import("quicktype-core");
  return runTypeGenerator(await generator, input);
}
