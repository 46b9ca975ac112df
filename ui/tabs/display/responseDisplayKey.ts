/** "example:", "request:" or "tab:" followed by the id that outlives the tab. */
export type ResponseDisplayKey = `example:${string}` | `request:${string}` | `tab:${string}`;

export interface KeyedTab {
  id: string;
  requestId?: number | null;
  exampleId?: number | null;
}

export function responseDisplayKey(tab: KeyedTab): ResponseDisplayKey {
  if (tab.exampleId != null) return `example:${tab.exampleId}`;
  if (tab.requestId != null) return `request:${tab.requestId}`;
  return `tab:${tab.id}`;
}
