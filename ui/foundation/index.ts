// What the rest of the interface uses of the foundation, under one import.
export { isDesktopShell, invoke, pluginCommand, errorText, listen, emit, createChannel, NO_SHELL_MESSAGE } from "./shell/bridge";
export type { Unlisten } from "./shell/bridge";
export {
  MAIN_WINDOW,
  SHELL_EVENTS,
  appPlugin,
  dialogPlugin,
  fsPlugin,
  openerPlugin,
  pathPlugin,
  processPlugin,
  shellPlugin,
  updaterPlugin,
  webviewPlugin,
  windowPlugin,
} from "./shell/plugins";
export type { CloseRequestedEvent, DialogFilter, DragDropEvent, OpenDialogOptions, SaveDialogOptions } from "./shell/plugins";
export { closeApp } from "./shell/closeApp";
export { CloseGuard } from "./shell/CloseGuard";
export { DesktopInputGuards } from "./shell/inputGuards";
export { openExternalUrl } from "./shell/externalUrl";
export { revealInFolder, saveJsonFile } from "./shell/files";
export type { SaveResult } from "./shell/files";
export { ExportedFileModal } from "./shell/ExportedFileModal";
export type { ExportedFileModalProps } from "./shell/ExportedFileModal";
export { buildSettings } from "./buildSettings";
export type { BuildSettings } from "./buildSettings";
export { LoadErrorPage } from "./app/LoadErrorPage";
export { RootGate } from "./app/RootGate";
export { AppRoutes } from "./app/AppRoutes";
export { secretStore, memorySecretStore } from "./shell/secrets";
export type { SecretName, SecretStore } from "./shell/secrets";
export {
  AppSettingsStore,
  appSettingsSnapshot,
  loadedAppSettingsSnapshot,
  createAppSettingsStore,
  defaultAppSettings,
  migrateAppSettings,
  APP_SETTINGS_KEY,
} from "./settings/appSettings";
export type { AppSettings, AppSettingsState, CustomProxyInput } from "./settings/appSettings";
export { browserStorage, readKey, writeKey, removeKey } from "./settings/localStore";
export type { KeyValueStorage } from "./settings/localStore";
export {
  applyResolvedTheme,
  applyStoredTheme,
  readThemePreference,
  resolveTheme,
  writeThemePreference,
  THEME_KEY,
} from "./theme/theme";
export type { ResolvedTheme, ThemePreference } from "./theme/theme";
export { ThemeProvider, useAppTheme } from "./theme/ThemeProvider";
export type { AppThemeContext } from "./theme/ThemeProvider";
export { ThemeMenu, ThemeMenuButton } from "./theme/ThemeMenuButton";
export { BrandLogo, BrandMark, LogoImage, LOGO_URL } from "./brand/Brand";
export { currentAccentColor, selfUpdateSupported } from "./brand/accent";
export * from "./keyboard/shortcuts";
export * from "./json/looseJson";
export { ConfirmDialog } from "./dialogs/ConfirmDialog";
export { NamePromptDialog } from "./dialogs/NamePromptDialog";
export { UnsavedChangesDialog } from "./dialogs/UnsavedChangesDialog";
export {
  AppContextMenuArea,
  AppContextMenuProvider,
  ContextMenuRegion,
  useAppContextMenu,
} from "./context-menu/AppContextMenu";
export type { AppContextMenuApi, ContextMenuAction, ContextMenuItem } from "./context-menu/AppContextMenu";
export { clampMenuPosition } from "./context-menu/clampMenuPosition";
export { AppLoadingOverlay, EditorSkeleton, HeaderSkeleton, TreeSkeleton } from "./loading/Placeholders";
export { KitGallery } from "./gallery/KitGallery";
