// The editor below the request bar: five sub-tabs over the tab's draft. Every pane hands its
// change to the caller at once and starts afresh when the editor sync key changes.
import { useEffect, useId, useRef, useState, type KeyboardEvent, type ReactNode } from "react";
import { cx } from "../../foundation";
import { CodeSamplePanel } from "../code/CodeSamplePanel";
import type { RequestDraft } from "../model/draft";
import type { Environment } from "../assembly/variables";
import { useContextEnvironments } from "../variables/environmentContext";
import { AuthorizationPane } from "./AuthorizationPane";
import { BodyEditor } from "./BodyEditor";
import { clearEditorSelection } from "./clearEditorSelection";
import { defaultEditorSubTab, subTabCounts, type EditorSubTab } from "./options";
import { HeadersPane, ParamsPane } from "./panes";

const SUB_TABS: ReadonlyArray<{ id: EditorSubTab; label: string }> = [
  { id: "params", label: "Params" },
  { id: "auth", label: "Authorization" },
  { id: "headers", label: "Headers" },
  { id: "body", label: "Body" },
  { id: "code", label: "Code" },
];

export interface RequestEditorTabsProps {
  draft: RequestDraft;
  active: EditorSubTab;
  onSelect: (tab: EditorSubTab) => void;
  equalWidth?: boolean;
  /** The id of the panel the tabs control. */
  panelId?: string;
}

export const subTabId = (panelId: string, tab: EditorSubTab) => `${panelId}-tab-${tab}`;

/** The tab strip; arrow keys, Home and End move between the tabs. */
export function RequestEditorTabs({ draft, active, onSelect, equalWidth = false, panelId }: RequestEditorTabsProps) {
  const ownId = useId();
  const panel = panelId ?? ownId;
  const strip = useRef<HTMLDivElement>(null);
  const counts = subTabCounts(draft);
  const move = (event: KeyboardEvent) => {
    const at = SUB_TABS.findIndex((tab) => tab.id === active);
    const next = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: SUB_TABS.length - 1 }[event.code];
    if (next === undefined) return;
    event.preventDefault();
    const target = SUB_TABS[(next + SUB_TABS.length) % SUB_TABS.length]!;
    onSelect(target.id);
    strip.current?.querySelector<HTMLElement>(`[data-tab="${target.id}"]`)?.focus();
  };
  return (
    <div
      ref={strip}
      role="tablist"
      aria-label="Request editor"
      onKeyDown={move}
      className={cx("flex border-b border-pm-border", equalWidth && "pm-side-tab-bar pm-tab-row--equal")}
    >
      {SUB_TABS.map((tab) => {
        const selected = tab.id === active;
        return (
          <button
            key={tab.id}
            type="button"
            role="tab"
            id={subTabId(panel, tab.id)}
            data-tab={tab.id}
            data-active={selected ? "true" : "false"}
            aria-selected={selected}
            aria-controls={panel}
            tabIndex={selected ? 0 : -1}
            className="pm-tab-btn"
            onClick={() => onSelect(tab.id)}
          >
            {tab.label}
            {counts[tab.id] > 0 && (
              <span className="ml-1.5 inline-flex h-4 min-w-4 items-center justify-center rounded-full bg-pm-orange/20 px-1 text-[10px] font-semibold text-pm-orange">
                {counts[tab.id]}
              </span>
            )}
          </button>
        );
      })}
    </div>
  );
}

export interface RequestEditorProps {
  draft: RequestDraft;
  /** The saved request's id; none for a new request or an example. */
  requestId?: number;
  /** While true (and when it turns true) nothing in the page stays selected or focused. */
  clearSelection?: boolean;
  equalWidth?: boolean;
  /** The prefix of the inputs' undo histories (the tab's own). */
  historyKeyPrefix?: string;
  /** The tab's request revision: a new one re-creates every pane from the new draft. */
  syncKey?: string | number;
  subTab?: EditorSubTab;
  onSubTabChange?: (tab: EditorSubTab) => void;
  onChange: (change: Partial<RequestDraft>) => void;
  onSend?: () => void;
  /** The project's enabled variables for the code samples; the environment context's otherwise. */
  variables?: ReadonlyArray<Pick<Environment, "name" | "value">>;
}

export function RequestEditor(props: RequestEditorProps) {
  const { draft, requestId, clearSelection = false, equalWidth, historyKeyPrefix, syncKey, onChange, onSend } = props;
  const [ownTab, setOwnTab] = useState<EditorSubTab>(defaultEditorSubTab);
  const active = props.subTab ?? ownTab;
  const select = (tab: EditorSubTab) => {
    setOwnTab(tab);
    props.onSubTabChange?.(tab);
  };
  const contextVariables = useContextEnvironments();
  const variables = props.variables ?? contextVariables;

  useEffect(() => {
    if (clearSelection) clearEditorSelection();
  }, [clearSelection]);

  const panelId = useId();
  const paneKey = `${syncKey ?? ""}:${active}`;
  const panes: Record<EditorSubTab, () => ReactNode> = {
    params: () => <ParamsPane draft={draft} onChange={onChange} historyKeyPrefix={historyKeyPrefix} />,
    auth: () => <AuthorizationPane draft={draft} onChange={onChange} />,
    headers: () => <HeadersPane draft={draft} onChange={onChange} historyKeyPrefix={historyKeyPrefix} />,
    body: () => (
      <BodyEditor draft={draft} onChange={onChange} syncKey={syncKey} requestId={requestId} onSend={onSend} />
    ),
    code: () => <CodeSamplePanel draft={draft} variables={variables} />,
  };
  return (
    <div className="pm-request-editor flex min-h-0 flex-1 flex-col">
      <RequestEditorTabs draft={draft} active={active} onSelect={select} equalWidth={equalWidth} panelId={panelId} />
      <div
        role="tabpanel"
        id={panelId}
        aria-labelledby={subTabId(panelId, active)}
        className="min-h-0 flex-1 overflow-auto"
        key={paneKey}
      >
        {panes[active]()}
      </div>
    </div>
  );
}
