// Type models from the JSON of a request body and a response: the samples, and a run of a
// given type generator over them.
import { parseLooseJson } from "../../foundation";
import type { TypeModelLanguage, TypeModelSource } from "./typeModelLanguages";

/** What the generation reads of the draft and the response. */
export interface TypeModelInput {
  lang: TypeModelLanguage;
  source: TypeModelSource;
  request: { bodyType: string; body: string };
  response: { body: string } | null;
  requestTypeName: string;
  responseTypeName: string;
}

const NO_SAMPLE: Record<TypeModelSource, string> = {
  request: "// Add a valid JSON request body to generate a model.",
  response: "// Send the request or select an example to capture a JSON response.",
  both: "// Provide JSON in the request body and/or response to generate models.",
};

function readSample(text: string): { value: unknown } | null {
  const value = parseLooseJson(text);
  return value === null ? null : { value };
}

export function requestSample(request: TypeModelInput["request"]): string | null {
  if (request.bodyType !== "json") return null;
  const read = readSample(request.body);
  return read ? JSON.stringify(read.value) : null;
}

export function responseSample(response: TypeModelInput["response"]): string | null {
  if (!response) return null;
  const read = readSample(response.body);
  if (!read) return null;
  const { value } = read;
  if (value !== null && typeof value === "object" && !Array.isArray(value) && "data" in value) {
    return JSON.stringify((value as { data: unknown }).data);
  }
  return JSON.stringify(value);
}

export type TypeGenerator = Pick<
  typeof import("quicktype-core"),
  "InputData" | "jsonInputForTargetLanguage" | "quicktype"
>;

export async function runTypeGenerator(generator: TypeGenerator, input: TypeModelInput): Promise<string> {
  const samples: Array<{ name: string; sample: string }> = [];
  if (input.source !== "response") {
    const sample = requestSample(input.request);
    if (sample !== null) samples.push({ name: input.requestTypeName, sample });
  }
  if (input.source !== "request") {
    const sample = responseSample(input.response);
    if (sample !== null) samples.push({ name: input.responseTypeName, sample });
  }
  if (samples.length === 0) return NO_SAMPLE[input.source];
  const { InputData, jsonInputForTargetLanguage, quicktype } = generator;
  const jsonInput = jsonInputForTargetLanguage(input.lang);
  for (const { name, sample } of samples) await jsonInput.addSource({ name, samples: [sample] });
  const inputData = new InputData();
  inputData.addInput(jsonInput);
  const result = await quicktype({
    inputData,
    lang: input.lang,
    rendererOptions: { "just-types": "true", "prefer-unions": "true", "nice-property-names": "true" },
  });
  return result.lines.join("\n");
}
