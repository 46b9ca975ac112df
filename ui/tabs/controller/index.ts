export { OPEN_AUTO_REQUEST_EVENT, useTabController } from "./useTabController";
export type { ExampleRef, ExpandedMap, TabController, TabControllerInput } from "./useTabController";
export { projectInView, selectionForTab } from "./selectionRules";
