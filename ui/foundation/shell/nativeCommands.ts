// The native backend's eleven commands, with the records they take and answer. This is the only
// module that names them: callers use callNative, and the test bridge reads the same table.
import { invoke, type NativeChannel } from "./bridge";

/** The answer of send_http_request. Header names are lower case. */
export interface NativeResponseInfo {
  body: string;
  contentType: string;
  status: number;
  statusText: string;
  /** Milliseconds to the response headers. */
  timeMs: number;
  sizeBytes: number;
  headers: Record<string, string>;
}

/** One part of a multipart body; a file part is read from disk by the native side. */
export interface MultipartPartPayload {
  kind: "file" | "text";
  fieldName: string;
  value: string | null;
  filePath: string | null;
  fileName: string | null;
}

export interface SendHttpRequestArgs {
  requestId: string;
  method: string;
  url: string;
  headers: Record<string, string>;
  body: string | null;
  multipartParts: MultipartPartPayload[] | null;
  useSystemProxy: boolean;
  customProxyUrl: string | null;
  customProxyUsername: string | null;
  customProxyPassword: string | null;
  logRequest: boolean;
}

/** One line of the native request log. */
export interface RequestLogEntry {
  timestampUtc: string;
  method: string;
  url: string;
  /** 0 for a failed send. */
  status: number;
  statusText: string;
  timeMs: number;
  sizeBytes: number;
  clientIp: string | null;
  userId: string | null;
  userLabel: string | null;
  useProxy: boolean;
  error: string | null;
}

/** A response as the display store keeps it. */
export interface StoredResponseInfo {
  status: number;
  statusText: string;
  ok: boolean;
  timeMs: number;
  sizeBytes: number;
  headers: Record<string, string>;
  body: string;
  contentType: string;
}

/** The request whose send failed before any response. */
export interface StoredFailedRequest {
  method: string;
  url: string;
}

/** What one display key last showed. */
export interface ResponseDisplayEntry {
  response: StoredResponseInfo | null;
  errorMessage: string | null;
  failedRequest: StoredFailedRequest | null;
  cancelled: boolean;
}

/** The whole display store: keys least recently used first, and their entries. */
export interface ResponseDisplaySnapshot {
  order: string[];
  entries: Record<string, ResponseDisplayEntry>;
}

/** One progress message of download_release. */
export interface DownloadProgress {
  loaded: number;
  total: number;
  /** 0 to 100. */
  percent: number;
}

export interface DownloadReleaseArgs {
  url: string;
  destPath: string;
  onProgress: NativeChannel<DownloadProgress>;
}

type NoArgs = Record<string, never>;

/** Each command's arguments and answer. */
export interface NativeCommands {
  send_http_request: { args: SendHttpRequestArgs; answer: NativeResponseInfo };
  cancel_http_request: { args: { requestId: string }; answer: null };
  get_request_logs: { args: { limit?: number | null; userId?: string | null }; answer: RequestLogEntry[] };
  clear_request_logs_cmd: { args: NoArgs; answer: null };
  set_request_log_user_cmd: { args: { userId: string | null; userLabel: string | null }; answer: null };
  get_response_display_cmd: { args: { key: string }; answer: ResponseDisplayEntry | null };
  set_response_display_cmd: { args: { key: string; entry: ResponseDisplayEntry }; answer: null };
  touch_response_display_cmd: { args: { key: string }; answer: null };
  clear_response_display_cmd: { args: { key: string }; answer: null };
  load_response_display_store_cmd: { args: NoArgs; answer: ResponseDisplaySnapshot };
  /** Answers the number of bytes written. */
  download_release: { args: DownloadReleaseArgs; answer: number };
}

export type NativeCommand = keyof NativeCommands;
export type NativeArgs<C extends NativeCommand> = NativeCommands[C]["args"];
export type NativeAnswer<C extends NativeCommand> = NativeCommands[C]["answer"];

/**
 * The argument keys the native side refuses a call without (the others may be null or left
 * out). The test bridge refuses the same calls with the shell's text.
 */
export const NATIVE_REQUIRED_ARGS: { readonly [C in NativeCommand]: readonly (keyof NativeArgs<C>)[] } = {
  send_http_request: ["requestId", "method", "url", "headers", "useSystemProxy", "logRequest"],
  cancel_http_request: ["requestId"],
  get_request_logs: [],
  clear_request_logs_cmd: [],
  set_request_log_user_cmd: [],
  get_response_display_cmd: ["key"],
  set_response_display_cmd: ["key", "entry"],
  touch_response_display_cmd: ["key"],
  clear_response_display_cmd: ["key"],
  load_response_display_store_cmd: [],
  download_release: ["url", "destPath", "onProgress"],
};

export const NATIVE_COMMANDS = Object.keys(NATIVE_REQUIRED_ARGS) as NativeCommand[];

export function isNativeCommand(name: string): name is NativeCommand {
  return Object.hasOwn(NATIVE_REQUIRED_ARGS, name);
}

/** The shell's refusal of a call that lacks a required argument. */
export function missingArgumentMessage(command: string, key: string): string {
  return `invalid args \`${key}\` for command \`${command}\`: missing required key ${key}`;
}

/** Runs one native command; rejects with the native message (or the no-shell message outside the shell). */
export function callNative<C extends NativeCommand>(
  command: C,
  ...args: NativeArgs<C> extends NoArgs ? [] : [NativeArgs<C>]
): Promise<NativeAnswer<C>> {
  return invoke<NativeAnswer<C>>(command, (args[0] ?? {}) as Record<string, unknown>);
}
