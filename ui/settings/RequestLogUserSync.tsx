// Keeps the native request log's user equal to the signed-in member, so each logged request
// names who sent it; without member information the log's user is cleared.
import { useEffect, useState } from "react";
import { isDesktopShell } from "../foundation";
import { onSessionEnded, useMemberInfo, type MemberInfo } from "../service";
import { setRequestLogUser } from "./requestLogs";

export interface RequestLogUser {
  userId: string | null;
  userLabel: string | null;
}

const present = (value: unknown): value is string => typeof value === "string";

/** The id is the mobile number, else the e-mail (untrimmed); the label the first non-blank of name, mobile, e-mail. */
export function requestLogUserOf(member: MemberInfo | null | undefined): RequestLogUser {
  if (!member) return { userId: null, userLabel: null };
  const label = [member.name, member.mobile, member.email].find((value) => present(value) && value.trim() !== "");
  const userId = present(member.mobile) ? member.mobile : present(member.email) ? member.email : null;
  return { userId, userLabel: label?.trim() ?? "Member" };
}

export function RequestLogUserSync() {
  const { data, dataUpdatedAt } = useMemberInfo();
  // A session's end clears the cache without telling this query's observer: until a profile
  // arrives afresh, the profile held from before counts as gone.
  const [endedAt, setEndedAt] = useState(0);
  useEffect(() => onSessionEnded(() => setEndedAt(Date.now())), []);
  const current = endedAt !== 0 && endedAt >= dataUpdatedAt ? null : data;
  const { userId, userLabel } = requestLogUserOf(current);
  useEffect(() => {
    if (!isDesktopShell()) return;
    // Not awaited: the native side never refuses it, and there is nothing to show.
    setRequestLogUser(userId, userLabel).catch(() => undefined);
  }, [userId, userLabel]);
  return null;
}
