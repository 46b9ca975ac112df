// The workspace window's public entry.
export { WorkspaceShell } from "./WorkspaceShell";
export type { WorkspaceShellProps } from "./WorkspaceShell";
export * from "./body";
export { WorkspaceLayout, SIDEBAR_WIDTH_KEY } from "./layout/WorkspaceLayout";
export { WorkspaceUnavailablePage } from "./layout/WorkspaceUnavailablePage";
export type { WorkspaceUnavailablePageProps } from "./layout/WorkspaceUnavailablePage";
export type { WorkspaceLayoutProps } from "./layout/layoutContract";
export { AppHeader } from "./header/AppHeader";
export { unsavedWorkPlace } from "./unsavedWork";
export { AccountMenu } from "./header/AccountMenu";
export { WorkspaceSwitcher } from "./header/WorkspaceSwitcher";
