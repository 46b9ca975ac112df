/** "example:", "request:" or "tab:" followed by the id that outlives the tab. */
export type TabDisplayKey = `example:${string}` | `request:${string}` | `tab:${string}`;

/** A tab's key under its member: "member:", the member's id encoded, "/" and the tab's key. */
export type ResponseDisplayKey = TabDisplayKey | `member:${string}/${TabDisplayKey}`;

export const MEMBER_KEY_PREFIX = "member:";

export interface KeyedTab {
  id: string;
  requestId?: number | null;
  exampleId?: number | null;
}

/**
 * The key of a tab's display state. A member's responses are kept apart from every other
 * member's; without a known member (a profile still loading) the tab's own key is used.
 */
export function responseDisplayKey(tab: KeyedTab, owner: string | null = null): ResponseDisplayKey {
  const own: TabDisplayKey =
    tab.exampleId != null
      ? `example:${tab.exampleId}`
      : tab.requestId != null
        ? `request:${tab.requestId}`
        : `tab:${tab.id}`;
  return owner === null ? own : `${MEMBER_KEY_PREFIX}${encodeURIComponent(owner)}/${own}`;
}
