// Who is signed in on this machine, as the things kept on it (the request log, tabs, responses)
// name their member.
import { useEffect, useState } from "react";
import { useMemberInfo } from "./queries";
import type { MemberInfo } from "./records";
import { onSessionEnded, onSessionStarted } from "./session";

const present = (value: unknown): value is string => typeof value === "string";

/** The member's id: the mobile number, else the e-mail (untrimmed); null without either. */
export function memberIdOf(member: MemberInfo | null | undefined): string | null {
  if (!member) return null;
  return present(member.mobile) ? member.mobile : present(member.email) ? member.email : null;
}

/** The signed-in member's profile, or null: signed out, not loaded yet, or failed to load. */
export function useSignedInMember(): MemberInfo | null {
  // A session's end clears the cache without telling this query's observer: until a profile
  // arrives afresh, the profile held from before counts as gone. The observer still watches the
  // cleared query: the next sign-in renders again, so that it follows the profile asked afresh.
  const [endedAt, setEndedAt] = useState(0);
  const [, setStartedAt] = useState(0);
  useEffect(() => onSessionEnded(() => setEndedAt(Date.now())), []);
  useEffect(() => onSessionStarted(() => setStartedAt(Date.now())), []);
  const { data, dataUpdatedAt } = useMemberInfo();
  return (endedAt !== 0 && endedAt >= dataUpdatedAt ? null : data) ?? null;
}
