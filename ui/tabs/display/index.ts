export { ResponseDisplay, createResponseDisplay, RESPONSE_CACHE_KEY } from "./responseDisplay";
export type { ResponseDisplayOptions, ResponseDisplayState } from "./responseDisplay";
export { responseDisplayKey } from "./responseDisplayKey";
export type { KeyedTab, ResponseDisplayKey, TabDisplayKey } from "./responseDisplayKey";
export { DISPLAY_KEY_LIMIT, STORED_BODY_LIMIT, TRUNCATION_MARK, emptyEntry, isEmptyEntry } from "./displayEntry";
export { CUT_COPY_LEFT, MASKED_COPY_LEFT, wholeResponse } from "./wholeResponse";
export type { WholeResponse } from "./wholeResponse";
