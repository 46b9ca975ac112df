// The Model tab: type models generated from the JSON of the request body and the response.
import { Check, Copy } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import type { RequestDraft, ResponseSnapshot } from "../../request";
import { CodeEditor } from "../../code-editor";
import { runTypeModels } from "./modelClient";
import { defaultTypeNames } from "./typeModelNames";
import { typeModelLanguages, type TypeModelLanguage, type TypeModelSource } from "./typeModelLanguages";

export interface TypeModelTabProps {
  request: RequestDraft;
  response: ResponseSnapshot | null;
  isActive?: boolean;
}

const OUTSIDE_TOOL_URL = "https://app.quicktype.io/";
const readOnly = { readOnly: true, domReadOnly: true } as const;

const sourceButtons: ReadonlyArray<{ id: TypeModelSource; label: string }> = [
  { id: "request", label: "Request" },
  { id: "response", label: "Response" },
  { id: "both", label: "Both" },
];

export function TypeModelTab({ request, response, isActive = true }: TypeModelTabProps) {
  const [lang, setLang] = useState<TypeModelLanguage>("typescript");
  const [source, setSource] = useState<TypeModelSource>("both");
  const [names, setNames] = useState(() => defaultTypeNames(request.name));
  const [output, setOutput] = useState("// Generating models…");
  const [generating, setGenerating] = useState(false);
  const [copied, setCopied] = useState(false);
  const run = useRef(0);

  // New defaults whenever the request or its name changes (not on the first render).
  const named = useRef({ id: request.id, name: request.name });
  useEffect(() => {
    if (named.current.id === request.id && named.current.name === request.name) return;
    named.current = { id: request.id, name: request.name };
    setNames(defaultTypeNames(request.name));
  }, [request.id, request.name]);

  const responseBody = response?.body ?? null;
  useEffect(() => {
    if (!isActive) return;
    const mine = ++run.current;
    setGenerating(true);
    runTypeModels({
      lang,
      source,
      request: { bodyType: request.bodyType, body: request.body },
      response: responseBody === null ? null : { body: responseBody },
      requestTypeName: names.requestTypeName.trim() || "RequestBody",
      responseTypeName: names.responseTypeName.trim() || "ResponseBody",
    })
      .then(
        (text) => mine === run.current && setOutput(text),
        (error: unknown) =>
          mine === run.current && setOutput("// " + ((error instanceof Error && error.message) || "Generation failed")),
      )
      .finally(() => mine === run.current && setGenerating(false));
    return () => {
      // A newer run, or the tab's closing, supersedes this one.
      run.current++;
    };
  }, [
    isActive,
    lang,
    source,
    names.requestTypeName,
    names.responseTypeName,
    request.bodyType,
    request.body,
    responseBody,
  ]);

  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), 2000);
    return () => clearTimeout(timer);
  }, [copied]);

  const copy = () => {
    navigator.clipboard?.writeText(output).then(
      () => setCopied(true),
      () => undefined,
    );
  };

  const requestUsable = request.bodyType === "json" && request.body.trim() !== "";
  const responseUsable = !!responseBody && responseBody.trim() !== "";
  const editorLanguage = typeModelLanguages.find((l) => l.id === lang)?.editorLanguage ?? "plaintext";
  const chip = (active: boolean) =>
    "rounded px-2 py-1 text-xs border " +
    (active ? "border-pm-orange bg-pm-orange text-white" : "border-pm-border text-pm-muted hover:text-pm-text") +
    " disabled:opacity-40";

  return (
    <div className="pm-type-model-tab flex h-full min-h-0 flex-col gap-3 overflow-auto p-3">
      <div className="flex items-center justify-between gap-2">
        <p className="text-xs text-pm-muted">
          Generate type-safe models from JSON in the request body and response — similar to{" "}
          <a className="text-pm-orange underline" href={OUTSIDE_TOOL_URL} target="_blank" rel="noopener noreferrer">
            quicktype
          </a>
        </p>
        <button type="button" className={chip(false)} disabled={generating} onClick={copy}>
          {copied ? (
            <span className="inline-flex items-center gap-1">
              <Check size={12} /> Copied
            </span>
          ) : (
            <span className="inline-flex items-center gap-1">
              <Copy size={12} /> Copy
            </span>
          )}
        </button>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <span className="text-[10px] uppercase tracking-wide text-pm-muted">Source</span>
        {sourceButtons.map((button) => (
          <button
            key={button.id}
            type="button"
            className={chip(source === button.id)}
            aria-pressed={source === button.id}
            disabled={(button.id === "request" && !requestUsable) || (button.id === "response" && !responseUsable)}
            onClick={() => setSource(button.id)}
          >
            {button.label}
          </button>
        ))}
      </div>
      <div className="flex flex-wrap gap-3">
        {source !== "response" && (
          <label className="flex items-center gap-2 text-xs text-pm-muted">
            Request type
            <input
              className="rounded border border-pm-border bg-pm-input px-2 py-1 font-mono text-xs text-pm-text"
              value={names.requestTypeName}
              onChange={(event) => setNames((now) => ({ ...now, requestTypeName: event.target.value }))}
            />
          </label>
        )}
        {source !== "request" && (
          <label className="flex items-center gap-2 text-xs text-pm-muted">
            Response type
            <input
              className="rounded border border-pm-border bg-pm-input px-2 py-1 font-mono text-xs text-pm-text"
              value={names.responseTypeName}
              onChange={(event) => setNames((now) => ({ ...now, responseTypeName: event.target.value }))}
            />
          </label>
        )}
      </div>
      <div role="group" aria-label="Target language" className="flex flex-wrap gap-1">
        {typeModelLanguages.map((language) => (
          <button
            key={language.id}
            type="button"
            className={chip(lang === language.id)}
            aria-pressed={lang === language.id}
            onClick={() => setLang(language.id)}
          >
            {language.label}
          </button>
        ))}
      </div>
      <div className="relative min-h-[280px] flex-1" data-generating={generating ? "true" : "false"}>
        <div className="absolute inset-0">
          <CodeEditor value={output} language={editorLanguage} options={readOnly} ariaLabel="Generated models" />
        </div>
        {generating && (
          <div className="absolute inset-0 grid place-items-center bg-pm-bg/70 text-xs text-pm-muted">Generating…</div>
        )}
      </div>
    </div>
  );
}
