import type { MultipartPartPayload } from "../shell/nativeCommands";

/** What the interface hands to a transport: the assembled request and its proxy choice. */
export interface TransportRequest {
  method: string;
  /** Absolute. */
  url: string;
  headers: Record<string, string>;
  /** Empty for none. */
  body: string;
  multipartParts?: MultipartPartPayload[];
  useSystemProxy?: boolean;
  customProxyUrl?: string;
  customProxyUsername?: string;
  customProxyPassword?: string;
}

export type ResolvedTransportRequest = TransportRequest & {
  useSystemProxy: boolean;
  customProxyUrl: string;
  customProxyUsername: string;
  customProxyPassword: string;
};
