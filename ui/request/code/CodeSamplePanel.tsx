// The "Code" sub-tab of the request editor: the draft as the program would send it, with the
// project's enabled variables substituted, as sample code in one of eleven languages, with Copy.
import { useEffect, useMemo, useState } from "react";
import { Check, Copy } from "lucide-react";
import { Button } from "../../foundation";
import { CodeEditor } from "../../code-editor";
import type { RequestDraft } from "../model/draft";
import type { Environment } from "../assembly/variables";
import {
  codeSampleLanguages,
  defaultCodeSampleLanguage,
  generateCodeSample,
  type CodeSampleLanguage,
} from "./generators";
import { resolveSampleRequest } from "./sampleRequest";

export const NO_URL_SAMPLE = "// Enter a valid URL to generate sample code for this request.";
const COPIED_MS = 2000;
const READ_ONLY = { readOnly: true, domReadOnly: true } as const;

export interface CodeSamplePanelProps {
  draft: RequestDraft;
  /** The project's enabled variables. */
  variables: ReadonlyArray<Pick<Environment, "name" | "value">>;
}

/** The sample's text; a header the send would refuse is said as the send says it. */
export function codeSampleText(
  language: CodeSampleLanguage,
  draft: RequestDraft,
  variables: CodeSamplePanelProps["variables"],
): string {
  try {
    const request = resolveSampleRequest(draft, variables);
    return request ? generateCodeSample(language, request) : NO_URL_SAMPLE;
  } catch (error) {
    return "// " + (error instanceof Error ? error.message : String(error));
  }
}

export function CodeSamplePanel({ draft, variables }: CodeSamplePanelProps) {
  const [language, setLanguage] = useState<CodeSampleLanguage>(defaultCodeSampleLanguage);
  const [copied, setCopied] = useState(false);
  const text = useMemo(() => codeSampleText(language, draft, variables), [language, draft, variables]);
  const editorLanguage = codeSampleLanguages.find((entry) => entry.id === language)!.editorLanguage;

  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);

  const copy = () => {
    navigator.clipboard?.writeText(text).then(
      () => setCopied(true),
      () => {},
    );
  };

  return (
    <div className="pm-code-sample flex h-full min-h-0 flex-col gap-3 p-3">
      <div className="flex items-start justify-between gap-3">
        <p className="text-xs text-pm-muted">
          Sample code for the current request (headers, auth, body, and query params). Environment placeholders stay as{" "}
          <code className="text-pm-orange">{"{{name}}"}</code> where not resolved in the editor.
        </p>
        <Button size="sm" variant="flat" onPress={copy} aria-label={copied ? "Copied" : "Copy"}>
          {copied ? <Check size={14} aria-hidden /> : <Copy size={14} aria-hidden />}
          {copied ? "Copied" : "Copy"}
        </Button>
      </div>
      <div className="min-h-[280px] flex-1">
        <CodeEditor value={text} language={editorLanguage} options={READ_ONLY} ariaLabel="Sample code" />
      </div>
      <div role="group" aria-label="Language" className="flex flex-wrap gap-1.5">
        {codeSampleLanguages.map((entry) => (
          <Button
            key={entry.id}
            size="sm"
            variant="bordered"
            aria-pressed={entry.id === language}
            data-active={entry.id === language ? "true" : undefined}
            className={entry.id === language ? "border-pm-orange text-pm-orange" : ""}
            onPress={() => setLanguage(entry.id)}
          >
            {entry.label}
          </Button>
        ))}
      </div>
    </div>
  );
}
