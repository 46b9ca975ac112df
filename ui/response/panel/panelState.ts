// The panel's inputs and what it derives from them.
import type { RequestDraft, ResponseSnapshot } from "../../request";
import type { FailedRequest } from "../error/ResponseErrorCard";
import type { ExampleStatus } from "../example/statusEdits";

export type ResponseView = "body" | "preview" | "headers" | "raw" | "model";

/** An edit of an example's stored response: its body, or its status. */
export type ExampleResponseChange = { body: string } | ExampleStatus;

export interface ResponsePanelProps {
  request: RequestDraft;
  response: ResponseSnapshot | null;
  errorMessage: string | null;
  failedRequest: FailedRequest | null;
  isSending: boolean;
  cancelled?: boolean;
  theme: string;
  placement?: "bottom" | "right";
  onModelTabActiveChange?: (active: boolean) => void;
  canSaveAsExample?: boolean;
  isSavingExample?: boolean;
  onSaveAsExample?: () => void;
  isExample?: boolean;
  onExampleResponseChange?: (change: ExampleResponseChange) => void;
  isLoadingExample?: boolean;
  exampleContentKey?: string;
}

export type PanelState = "empty" | "loading" | "content";

export function panelState(
  p: Pick<ResponsePanelProps, "response" | "errorMessage" | "isSending" | "cancelled" | "isLoadingExample">,
): PanelState {
  if (!p.response && !p.errorMessage && !p.isSending && !p.cancelled && !p.isLoadingExample) return "empty";
  if (!p.response && (p.isSending || p.isLoadingExample)) return "loading";
  return "content";
}

/** The language of the body view and the keys that make its editors start afresh. */
export function bodyEditorSetup(
  editable: boolean,
  response: ResponseSnapshot | null,
  formattedIsJson: boolean,
  exampleContentKey: string | undefined,
) {
  const language = editable
    ? (response?.contentType ?? "").toLowerCase().includes("json")
      ? "json"
      : "plaintext"
    : formattedIsJson
      ? "json"
      : "plaintext";
  // The live editor is kept from answer to answer (its language changes in place).
  const key = editable ? `example-${exampleContentKey || "draft"}-${language}` : "live";
  return { language, key, rawKey: "raw-" + key };
}
