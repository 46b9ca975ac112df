// Hands the open tabs to the signed-in member: when a session ends the member's tabs are set
// aside, and they come back only to that member.
import { useEffect } from "react";
import { memberIdOf, onSessionEnded, useSignedInMember } from "../../service";
import { TabStore } from "./tabStore";

export function TabOwnerSync() {
  const owner = memberIdOf(useSignedInMember());
  // At once, before the cleared cache takes the workspace away from the open tabs.
  useEffect(() => onSessionEnded(() => TabStore.getState().claimTabs(null)), []);
  useEffect(() => TabStore.getState().claimTabs(owner), [owner]);
  return null;
}
