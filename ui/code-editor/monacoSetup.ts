// The code editor component as this program bundles it: the editor with its features, the
// language modes (tokenisers load on first use), JSON's language service, and the two workers,
// all from the stored interface files. Loaded once, on the first editor shown (loadMonaco).
import * as monaco from "monaco-editor/editor/editor.api";
import "monaco-editor/features/register.all";
import "monaco-editor/languages/definitions/register.all";
import { jsonDefaults } from "monaco-editor/languages/features/json/register";
import EditorWorker from "monaco-editor/editor/editor.worker?worker";
import JsonWorker from "monaco-editor/languages/features/json/json.worker?worker";

type MonacoEnvironmentHost = typeof globalThis & {
  MonacoEnvironment?: { getWorker(workerId: string, label: string): Worker };
};

(globalThis as MonacoEnvironmentHost).MonacoEnvironment = {
  getWorker: (_workerId, label) => (label === "json" ? new JsonWorker() : new EditorWorker()),
};

/** Bodies may hold comments and trailing commas (the send compacts them); no schema is ever fetched. */
export function relaxJsonChecking(): void {
  jsonDefaults.setDiagnosticsOptions({
    validate: true,
    allowComments: true,
    comments: "ignore",
    trailingCommas: "ignore",
    schemas: [],
    enableSchemaRequest: false,
  });
}

export { monaco };
export type Monaco = typeof monaco;
