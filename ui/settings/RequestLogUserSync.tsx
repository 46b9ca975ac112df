// Keeps the native request log's user equal to the signed-in member, so each logged request
// names who sent it; without member information the log's user is cleared.
import { useEffect } from "react";
import { isDesktopShell } from "../foundation";
import { memberIdOf, useSignedInMember, type MemberInfo } from "../service";
import { setRequestLogUser } from "./requestLogs";

export interface RequestLogUser {
  userId: string | null;
  userLabel: string | null;
}

const present = (value: unknown): value is string => typeof value === "string";

/** The id is the member's id; the label the first non-blank of name, mobile, e-mail. */
export function requestLogUserOf(member: MemberInfo | null | undefined): RequestLogUser {
  if (!member) return { userId: null, userLabel: null };
  const label = [member.name, member.mobile, member.email].find((value) => present(value) && value.trim() !== "");
  return { userId: memberIdOf(member), userLabel: label?.trim() ?? "Member" };
}

export function RequestLogUserSync() {
  const { userId, userLabel } = requestLogUserOf(useSignedInMember());
  useEffect(() => {
    if (!isDesktopShell()) return;
    // Not awaited: the native side never refuses it, and there is nothing to show.
    setRequestLogUser(userId, userLabel).catch(() => undefined);
  }, [userId, userLabel]);
  return null;
}
