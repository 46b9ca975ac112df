// The Body sub-tab: the body type, then the JSON editor or the fields table.
import { useRef, useState } from "react";
import { ToggleButton, ToggleButtonGroup, type Key } from "react-aria-components";
import { Button, Tooltip, cx } from "../../foundation";
import { CodeEditor, type CodeEditorInstance } from "../../code-editor";
import type { BodyType, RequestDraft } from "../model/draft";
import { CONVERT_FAILED_MESSAGE, beautifyBody, convertToJson, switchBodyType } from "./bodyEditing";
import { BodyFieldsTable } from "./BodyFieldsTable";
import { bodyTypeOptions } from "./options";

export interface BodyEditorProps {
  draft: RequestDraft;
  onChange: (change: Partial<RequestDraft>) => void;
  /** The tab's request revision: a new one re-creates the table and the editor. */
  syncKey?: string | number;
  requestId?: number;
  onSend?: () => void;
}

const JSON_HEIGHT = 260;

export function BodyEditor({ draft, onChange, syncKey, requestId, onSend }: BodyEditorProps) {
  const [convertFailed, setConvertFailed] = useState(false);
  const choose = (keys: Set<Key>) => {
    const target = bodyTypeOptions.find((option) => keys.has(option.id));
    if (target) onChange(switchBodyType(draft, target.id));
  };
  const convert = () => {
    const converted = convertToJson(draft.body);
    if (converted === null) return setConvertFailed(true);
    setConvertFailed(false);
    onChange({ body: converted });
  };
  const beautify = () => onChange({ body: beautifyBody(draft.body) });
  const contentKey = `${syncKey ?? ""}:${draft.bodyType}`;

  return (
    <div className="pm-body-editor flex min-h-0 flex-col gap-3 p-3">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <ToggleButtonGroup
          aria-label="Body type"
          selectionMode="single"
          disallowEmptySelection
          selectedKeys={[draft.bodyType]}
          onSelectionChange={choose}
          className="inline-flex overflow-hidden rounded-md border border-pm-border"
        >
          {bodyTypeOptions.map((option) => (
            <ToggleButton
              key={option.id}
              id={option.id}
              className={cx(
                "px-3 py-1.5 text-xs text-pm-muted outline-none data-focus-visible:ring-2 data-focus-visible:ring-focus",
                "data-selected:bg-pm-orange/15 data-selected:font-semibold data-selected:text-pm-text",
              )}
            >
              {option.label}
            </ToggleButton>
          ))}
        </ToggleButtonGroup>
        {draft.bodyType === "json" && (
          <div className="flex items-center gap-2">
            {convertFailed && (
              <span role="status" className="text-xs text-pm-danger">
                {CONVERT_FAILED_MESSAGE}
              </span>
            )}
            <Tooltip content="Quote string values, keep numbers">
              <Button size="sm" variant="flat" onPress={convert}>
                Convert to JSON
              </Button>
            </Tooltip>
            <Tooltip content="Shift+Alt+F">
              <Button size="sm" variant="flat" onPress={beautify}>
                Beautify
              </Button>
            </Tooltip>
          </div>
        )}
      </div>
      <BodyContent key={contentKey} draft={draft} onChange={onChange} requestId={requestId} onSend={onSend} />
    </div>
  );
}

function BodyContent({ draft, onChange, requestId, onSend }: Omit<BodyEditorProps, "syncKey">) {
  const type: BodyType = draft.bodyType;
  if (type === "none")
    return (
      <div className="rounded-md border border-dashed border-pm-border p-4 text-sm text-pm-muted">
        This request does not have a body.
      </div>
    );
  if (type === "json") return <JsonBody draft={draft} onChange={onChange} onSend={onSend} />;
  return (
    <div className="flex flex-col gap-2">
      <p className="text-xs text-pm-muted">
        Field descriptions are documentation only and are not sent with the request.
      </p>
      <BodyFieldsTable
        rows={draft.bodyFields}
        onChange={(bodyFields) => onChange({ bodyFields })}
        showType={type === "multipart"}
        requestId={requestId}
      />
    </div>
  );
}

function JsonBody({ draft, onChange, onSend }: Pick<BodyEditorProps, "draft" | "onChange" | "onSend">) {
  const editor = useRef<CodeEditorInstance | null>(null);
  // The editor's own text may be ahead of the draft by a key press: format what it shows.
  const format = () => onChange({ body: beautifyBody(editor.current?.getValue() ?? draft.body) });
  return (
    <div
      className="relative min-h-0 flex-1 overflow-hidden rounded-md border border-pm-border"
      style={{ minHeight: JSON_HEIGHT }}
    >
      <div className="absolute inset-0">
        <CodeEditor
          value={draft.body}
          language="json"
          ariaLabel="Body"
          onMount={(instance) => void (editor.current = instance)}
          onChange={(body) => onChange({ body })}
          onSend={onSend}
          onFormat={format}
        />
      </div>
    </div>
  );
}
