// What the rest of the interface uses of the foundation, under one import.
export { isDesktopShell, pluginCommand, errorText, listen, createChannel, NO_SHELL_MESSAGE } from "./shell/bridge";
export type { NativeChannel, Unlisten } from "./shell/bridge";
export { callNative, NATIVE_COMMANDS } from "./shell/nativeCommands";
export type {
  DownloadProgress,
  DownloadReleaseArgs,
  MultipartPartPayload,
  NativeAnswer,
  NativeArgs,
  NativeCommand,
  NativeCommands,
  NativeResponseInfo,
  RequestLogEntry,
  ResponseDisplayEntry,
  ResponseDisplaySnapshot,
  SendHttpRequestArgs,
  StoredFailedRequest,
  StoredResponseInfo,
} from "./shell/nativeCommands";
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
export type {
  CloseRequestedEvent,
  DialogFilter,
  DragDropEvent,
  OpenDialogOptions,
  SaveDialogOptions,
} from "./shell/plugins";
export type { UpdateInfo, UpdaterEvent } from "./shell/plugins";
export {
  createStorageNotice,
  storageNotice,
  watchShellStorage,
  STORAGE_FAILED_TEXT,
  STORAGE_FAILED_TITLE,
} from "./storage/storageNotice";
export type { NoticeView, StorageName, StorageNotice } from "./storage/storageNotice";
export { closeApp } from "./desktop/closeApp";
export { CloseGuard } from "./desktop/CloseGuard";
export type { CloseGuardProps } from "./desktop/CloseGuard";
export { DesktopInputGuards } from "./desktop/inputGuards";
export { openExternalUrl } from "./desktop/externalUrl";
export { downloadTextFile, revealInFolder, saveJsonFile, saveTextFileInShell } from "./desktop/files";
export type { SaveResult, TextFileKind } from "./desktop/files";
export { safeFileName } from "./desktop/fileName";
export { ExportedFileModal } from "./desktop/ExportedFileModal";
export type { ExportedFileModalProps } from "./desktop/ExportedFileModal";
export { buildSettings } from "./buildSettings";
export { ABORT_MESSAGE, abortError, isAbortError } from "./transport/abort";
export { describeSendError } from "./transport/describeSendError";
export { sendThroughEngine } from "./transport/engineSend";
export type { EngineProxy, EngineRequest } from "./transport/engineSend";
export { headerMap } from "./transport/headerMap";
export { isSuccessStatus } from "./transport/httpStatus";
export { sendViaTransport } from "./transport/sendViaTransport";
export type { TransportRequest } from "./transport/transportRequest";
export type { BuildSettings } from "./buildSettings";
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
} from "./app-settings/appSettings";
export type { AppSettings, AppSettingsState, CustomProxyInput } from "./app-settings/appSettings";
export { browserStorage, readKey, writeKey, removeKey } from "./app-settings/localStore";
export type { KeyValueStorage } from "./app-settings/localStore";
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
export { isStrictJson, strictObjectMembers } from "./json/strictJson";
export { isPlainObject } from "./json/plainObject";
export { prettyStrictJson } from "./json/strictPretty";
export { MASK, isCredentialHeader, maskCredentialHeader, maskUrlPasswords } from "./masking/credentials";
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
export { loadWhenOpened, DIALOG_LOAD_FAILED } from "./loading/loadWhenOpened";
export { AppLoadingOverlay, EditorSkeleton, HeaderSkeleton, TreeSkeleton } from "./loading/Placeholders";
export * from "./kit";
export { markLaunch } from "./launchMarks";
export type { LaunchMark } from "./launchMarks";
