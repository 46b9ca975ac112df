// The one failure a cancelled send ends with, whichever transport ran it.
export const ABORT_MESSAGE = "The operation was aborted.";

export function abortError(): Error {
  const error = new Error(ABORT_MESSAGE);
  error.name = "AbortError";
  return error;
}

export function isAbortError(error: unknown): boolean {
  return error instanceof Error && error.name === "AbortError";
}
