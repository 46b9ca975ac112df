// The response panel: what the tab in view shows of its send — nothing yet, a send running,
// a response in five views, a failure before any response, or a cancelled send — and, for an
// example tab, the stored response to edit.
import { useEffect, useRef, useState } from "react";
import { Spinner } from "../../foundation";
import { CodeEditor } from "../../code-editor";
import { clearEditorSelection } from "../../request";
import { ResponseErrorCard } from "../error/ResponseErrorCard";
import { ExampleStatusEditor } from "../example/ExampleStatusEditor";
import { useFormattedBody } from "../format/useFormattedBody";
import { TypeModelTab } from "../type-models/TypeModelTab";
import { PreviewFrame } from "../preview/PreviewFrame";
import { bodyEditorOptions } from "./bodyEditorOptions";
import { HeadersList } from "./HeadersList";
import { bodyEditorSetup, panelState, type ResponsePanelProps, type ResponseView } from "./panelState";
import { ResponseHeader } from "./ResponseHeader";
import { elapsedLabel, useElapsed } from "./useElapsed";

const EMPTY_BODY = "Empty response body.";

function Overlay({ label }: { label: string }) {
  return (
    <div className="pm-response-overlay absolute inset-0 z-10 grid place-items-center bg-pm-bg/80">
      <Spinner label={label} />
    </div>
  );
}

export function ResponsePanel(props: ResponsePanelProps) {
  const {
    request,
    response,
    errorMessage,
    failedRequest,
    isSending,
    cancelled = false,
    theme,
    placement = "bottom",
  } = props;
  const {
    canSaveAsExample = false,
    isSavingExample = false,
    onSaveAsExample,
    isExample = false,
    onExampleResponseChange,
    isLoadingExample = false,
    exampleContentKey,
  } = props;
  const [view, setView] = useState<ResponseView>("body");
  const side = placement === "right";
  const editable = isExample && !!onExampleResponseChange;
  const state = panelState({ response, errorMessage, isSending, cancelled, isLoadingExample });
  const elapsed = useElapsed(isSending && !response);

  const onModelChange = useRef(props.onModelTabActiveChange);
  onModelChange.current = props.onModelTabActiveChange;
  const inModel = view === "model";
  const told = useRef(false);
  useEffect(() => {
    if (told.current === inModel) return;
    told.current = inModel;
    onModelChange.current?.(inModel);
  }, [inModel]);
  useEffect(() => () => void (told.current && onModelChange.current?.(false)), []);

  const choose = (next: ResponseView) => {
    if (next === "model") clearEditorSelection();
    setView(next);
  };

  const body = response?.body ?? "";
  const showsBody = state === "content" && view === "body" && (!!response || editable);
  const formatted = useFormattedBody(body, showsBody && !editable);
  const setup = bodyEditorSetup(editable, response, formatted?.isJson ?? false, exampleContentKey);
  const bodyText = editable ? body : formatted ? formatted.text || EMPTY_BODY : null;
  // The live body's editor is made while the send runs and kept while a large body is formatted,
  // so an answer only sets its text.
  const keepsEditor =
    view === "body" && !editable && !isLoadingExample && (isSending || (showsBody && bodyText === null));
  const editBody = editable ? (text: string) => onExampleResponseChange?.({ body: text }) : undefined;

  return (
    <section
      className="pm-response-panel flex h-full min-h-0 flex-col bg-pm-bg"
      data-state={state}
      data-view={view}
      aria-label="Response"
    >
      <ResponseHeader
        response={response}
        view={view}
        onView={choose}
        side={side}
        editable={editable}
        cancelled={cancelled}
        hasError={!!errorMessage}
        saveAsExample={canSaveAsExample && onSaveAsExample ? { onSave: onSaveAsExample, busy: isSavingExample } : null}
      />
      {response && editable && (
        <ExampleStatusEditor
          status={response.status}
          statusText={response.statusText}
          onChange={(next) => onExampleResponseChange?.(next)}
        />
      )}
      <div className="pm-response-body relative min-h-0 flex-1">
        {state === "empty" && view !== "model" && (
          <div className="absolute inset-0 grid place-items-center text-sm text-pm-muted">
            <p>
              <span aria-hidden="true">↗</span> Click <span className="font-semibold text-pm-orange">Send</span> to get
              a response.
            </p>
          </div>
        )}
        {isLoadingExample && !response && <Overlay label="Loading" />}
        {isSending && !response && !isLoadingExample && <Overlay label={elapsedLabel(elapsed)} />}
        {cancelled && !response && (
          <div className="absolute inset-0 grid place-items-center text-center">
            <div>
              <div className="text-2xl text-pm-dim" aria-hidden="true">
                ⊘
              </div>
              <p className="text-sm font-semibold text-pm-text">Request cancelled</p>
              <p className="text-xs text-pm-muted">The request was stopped before a response was received.</p>
            </div>
          </div>
        )}
        {errorMessage && !response && !cancelled && failedRequest && (
          // Focusable, so a keyboard can scroll a long failure too.
          <div
            role="region"
            aria-label="Request failure"
            tabIndex={0}
            className="absolute inset-0 z-10 overflow-auto bg-pm-bg p-3"
          >
            <ResponseErrorCard message={errorMessage} failedRequest={failedRequest} compact={side} />
          </div>
        )}
        {showsBody && bodyText === null && <Overlay label="Formatting" />}
        {((showsBody && bodyText !== null) || keepsEditor) && (
          <CodeEditor
            key={setup.key}
            value={bodyText ?? ""}
            language={setup.language}
            options={bodyEditorOptions(editable, bodyText?.length ?? 0)}
            onChange={editBody}
            ariaLabel="Response body"
            className={bodyText === null ? "invisible" : undefined}
          />
        )}
        {view === "preview" && response && <PreviewFrame body={body} theme={theme} />}
        {view === "headers" && response && <HeadersList headers={response.headers} />}
        {view === "raw" && state === "content" && (response || editable) && (
          <CodeEditor
            key={setup.rawKey}
            value={body}
            language="plaintext"
            options={bodyEditorOptions(editable, body.length)}
            onChange={editBody}
            ariaLabel="Raw response"
          />
        )}
        {view === "model" && <TypeModelTab key={request.id} request={request} response={response} />}
      </div>
    </section>
  );
}
