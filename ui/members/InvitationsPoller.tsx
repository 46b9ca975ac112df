import { useQueryClient } from "@tanstack/react-query";
import { useEffect, useState } from "react";
import { isSessionStored, myInvitationsKey } from "../service";

export const INVITATION_POLL_MS = 300_000;

/**
 * Keeps the member's invitations fresh: a refetch at once and every 5 minutes, started only when
 * a member was already signed in as the interface started (a later sign-in starts nothing).
 */
export function InvitationsPoller() {
  const client = useQueryClient();
  const [startedSignedIn] = useState(isSessionStored);
  useEffect(() => {
    if (!startedSignedIn) return;
    // Only an active query is refetched: nothing happens while no one is signed in.
    const refetch = () => void client.refetchQueries({ queryKey: myInvitationsKey, type: "active" });
    refetch();
    const interval = setInterval(refetch, INVITATION_POLL_MS);
    return () => clearInterval(interval);
  }, [client, startedSignedIn]);
  return null;
}
