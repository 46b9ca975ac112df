// Error reporting to the Sentry service. Off when the build has no DSN; personal data is never
// sent and every report is scrubbed of secrets first.
import * as Sentry from "@sentry/react";
import { buildSettings } from "../foundation";
import { scrubValue } from "./scrub";

/** Errors never reported: cancellations, and the shell's refusal of the window's destroy command. */
export const IGNORED_ERRORS: (string | RegExp)[] = ["Canceled", "window.destroy not allowed by ACL"];

export type ReportingOptions = Parameters<typeof Sentry.init>[0] & {};

const PERSONAL_DATA_OFF: NonNullable<ReportingOptions["dataCollection"]> = {
  userInfo: false,
  cookies: false,
  httpHeaders: false,
  httpBodies: [],
  urlQueryParams: false,
  stackFrameVariables: false,
};

/** The options for a DSN, or null when reporting is off (empty DSN). */
export function errorReportingOptions(dsn: string): ReportingOptions | null {
  if (!dsn.trim()) return null;
  return {
    dsn: dsn.trim(),
    integrations: [Sentry.browserTracingIntegration()],
    tracesSampleRate: 0.2,
    ignoreErrors: IGNORED_ERRORS,
    // This SDK's form of "sendDefaultPii off": no user data, cookies, headers, bodies, query
    // parameters or local variables are collected at all.
    dataCollection: PERSONAL_DATA_OFF,
    beforeSend: (event) => scrubValue(event),
    beforeSendSpan: (span) => scrubValue(span),
    beforeBreadcrumb: (breadcrumb) => scrubValue(breadcrumb),
  };
}

/** Starts reporting; returns whether it is on. */
export function initErrorReporting(
  dsn: string = buildSettings.sentryDsn,
  init: (options: ReportingOptions) => unknown = Sentry.init,
): boolean {
  const options = errorReportingOptions(dsn);
  if (!options) return false;
  init(options);
  return true;
}
