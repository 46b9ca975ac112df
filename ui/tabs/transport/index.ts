export { ABORT_MESSAGE, abortError, isAbortError } from "./abort";
export { describeSendError } from "./describeSendError";
export { sendViaTransport } from "./sendViaTransport";
export type { TransportRequest } from "./transportRequest";
