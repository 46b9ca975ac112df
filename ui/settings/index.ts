// The settings subsystem's public entry: the settings dialog, the request-log viewer and the
// log-user sync. The dialog loads when first opened.
import { loadWhenOpened } from "../foundation";

export const SettingsDialog = loadWhenOpened(() => import("./SettingsDialog").then((m) => m.SettingsDialog));
export type { SettingsDialogProps } from "./SettingsDialog";
export { ThemePicker, ThemePreview, themeOptions } from "./ThemePicker";
export { CustomProxyForm, confirmCustomProxy } from "./CustomProxyForm";
export { testCustomProxy, isProxyAuthFailure, errorToText } from "./proxyTest";
export type { ProxyTestResult } from "./proxyTest";
export { RequestLogViewer } from "./RequestLogViewer";
export { RequestLogUserSync } from "./RequestLogUserSync";
export { getRequestLogs, clearRequestLogs, setRequestLogUser, exportRequestLogs } from "./requestLogs";
export type { RequestLogExport } from "./requestLogs";
export { formatLogTime, logTimeZones } from "./logTime";
