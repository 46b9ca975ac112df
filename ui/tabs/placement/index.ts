export {
  LEGACY_WORKSPACE_LAYOUT_KEY,
  RESPONSE_LAYOUT_CHANGE_EVENT,
  RESPONSE_PLACEMENT_KEY,
  broadcastResponsePlacement,
  isSidePlacement,
  readResponsePlacement,
  responsePanelConfigFor,
  subscribeResponsePlacement,
  writeResponsePlacement,
} from "./responsePlacement";
export type { ResponseLayoutChangeDetail, ResponsePanelConfig, ResponsePlacement } from "./responsePlacement";
export { useResponsePlacement } from "./useResponsePlacement";
export { clampSize, readPersistedSize, usePersistedSize } from "./persistedSize";
