// Stand-in for the response panel until it joins: the same name and inputs, swapped for the
// real one as it lands.
import type { RequestDraft, ResponseSnapshot } from "../../request";

export interface FailedRequest {
  method: string;
  url: string;
}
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
  onExampleResponseChange?: (change: Partial<ResponseSnapshot>) => void;
  isLoadingExample?: boolean;
  exampleContentKey?: string;
}
export function ResponsePanel({ response }: ResponsePanelProps) {
  return <div data-pending="response-panel">{response ? String(response.status) : ""}</div>;
}
