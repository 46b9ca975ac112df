export {
  EARLIER_LAYOUT_KEY,
  RESPONSE_LAYOUT_EVENT,
  RESPONSE_PLACEMENT_KEY,
  broadcastResponsePlacement,
  isSidePlacement,
  readResponsePlacement,
  responsePanelConfigFor,
  writeResponsePlacement,
} from "./responsePlacement";
export type { ResponsePanelConfig, ResponsePlacement } from "./responsePlacement";
export { readPersistedSize, usePersistedSize } from "./usePersistedSize";
export { useFollowedPlacement } from "./useFollowedPlacement";
