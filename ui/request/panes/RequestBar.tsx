// The bar above the editor: the request's name, the method menu and the URL, and Send or Cancel
// and Save.
import { ChevronDown, Save, Send } from "lucide-react";
import { Button as AriaButton } from "react-aria-components";
import { Menu, MenuItem, MenuTrigger, type Key } from "../../foundation";
import type { RequestDraft } from "../model/draft";
import { httpMethods, isHttpMethod, methodClass } from "../model/methods";
import { syncParamsFromTypedUrl } from "../model/url";
import { VariableInput } from "../variables/VariableInput";

export interface RequestBarProps {
  draft: RequestDraft;
  sending?: boolean;
  saving?: boolean;
  dirty?: boolean;
  /** An example tab: no Send, and Enter saves. */
  isExample?: boolean;
  /** The URL input's undo history; a new key re-creates the input. */
  urlHistoryKey?: string;
  onChange: (change: Partial<RequestDraft>) => void;
  onSend?: () => void;
  /** None while the running send cannot be cancelled. */
  onCancel?: () => void;
  onSave?: () => void;
}

/** What Enter in the URL does. */
export function urlEnterAction({
  draft,
  saving,
  dirty,
  isExample,
}: Pick<RequestBarProps, "draft" | "saving" | "dirty" | "isExample">): "save" | "send" | null {
  if (saving) return null;
  if (isExample) return dirty ? "save" : null;
  return draft.url.trim() ? "send" : null;
}

export function MethodMenu({
  method,
  onChange,
}: {
  method: string;
  onChange: (method: RequestDraft["method"]) => void;
}) {
  const choose = (key: Key) => {
    if (isHttpMethod(key)) onChange(key);
  };
  return (
    <MenuTrigger
      trigger={
        // The name starts with the method it shows, so it can be said or found as seen.
        <AriaButton
          aria-label={`${method.toUpperCase()}, HTTP Method`}
          className={`pm-method-trigger ${methodClass(method)}`}
        >
          {method.toUpperCase()}
          <ChevronDown size={14} aria-hidden />
        </AriaButton>
      }
    >
      <Menu aria-label="HTTP Method" onAction={choose}>
        {httpMethods.map((m) => (
          <MenuItem key={m} id={m} className={`font-semibold ${methodClass(m)}`}>
            {m}
          </MenuItem>
        ))}
      </Menu>
    </MenuTrigger>
  );
}

/** The URL field: every change also brings the parameter rows in line with the typed query. */
function UrlInput({
  draft,
  historyKey,
  onChange,
  onEnter,
}: {
  draft: RequestDraft;
  historyKey?: string;
  onChange: (change: Partial<RequestDraft>) => void;
  onEnter: () => void;
}) {
  return (
    <VariableInput
      value={draft.url}
      onChange={(url) => onChange({ url, params: syncParamsFromTypedUrl(url, draft.params) })}
      onEnter={onEnter}
      placeholder="Enter URL or paste text"
      aria-label="URL"
      openVariableOnHover
      historyKey={historyKey}
      className="flex min-w-0 flex-1"
      inputClassName="pm-url-input"
    />
  );
}

export function RequestBar(props: RequestBarProps) {
  const {
    draft,
    sending = false,
    saving = false,
    dirty = false,
    isExample = false,
    urlHistoryKey,
    onChange,
    onSend,
    onCancel,
    onSave,
  } = props;
  const enter = () => {
    const action = urlEnterAction(props);
    if (action === "save") onSave?.();
    else if (action === "send") onSend?.();
  };
  return (
    <div className="pm-request-bar flex flex-col gap-2 px-3 pt-3 pb-2">
      <div className="flex items-center gap-2">
        <input
          aria-label="Request name"
          value={draft.name}
          onChange={(event) => onChange({ name: event.target.value })}
          className="min-w-0 flex-1 border-none bg-transparent text-sm font-semibold text-pm-text outline-none"
        />
        {dirty && (
          <span
            title="Unsaved changes"
            className="rounded-full bg-pm-orange/15 px-2 py-0.5 text-[10px] font-semibold text-pm-orange"
          >
            unsaved
          </span>
        )}
      </div>
      <div className="flex items-stretch gap-2">
        <div className="pm-url-bar flex h-9 min-w-0 flex-1 items-stretch overflow-hidden rounded-md border border-pm-border bg-pm-input">
          <MethodMenu method={draft.method} onChange={(method) => onChange({ method })} />
          <UrlInput key={urlHistoryKey} draft={draft} historyKey={urlHistoryKey} onChange={onChange} onEnter={enter} />
          {isExample && (
            <span className="flex items-center px-2 text-[10px] font-bold tracking-wider text-pm-warning">EXAMPLE</span>
          )}
        </div>
        {!isExample &&
          (sending ? (
            <button
              type="button"
              className="pm-bar-btn pm-bar-btn--secondary"
              disabled={!onCancel}
              onClick={() => onCancel?.()}
            >
              Cancel
            </button>
          ) : (
            <button
              type="button"
              className="pm-bar-btn pm-bar-btn--primary"
              disabled={!draft.url.trim()}
              onClick={() => onSend?.()}
            >
              <Send size={14} aria-hidden />
              Send
            </button>
          ))}
        <button
          type="button"
          className="pm-bar-btn pm-bar-btn--secondary"
          disabled={saving || !dirty}
          onClick={() => onSave?.()}
        >
          {!saving && <Save size={14} aria-hidden />}
          {saving ? "Saving" : "Save"}
        </button>
      </div>
    </div>
  );
}
