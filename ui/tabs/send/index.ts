export { SAVE_EXAMPLE_FIRST, useSendAndSave } from "./useSendAndSave";
export type { ExampleNamePromptTarget, SendAndSave, SendAndSaveInput } from "./useSendAndSave";
export { createSendController, noShownState } from "./sendController";
export type { SendController, SendControllerDeps, SendState, ShownState } from "./sendController";
export { assembleSend } from "./assembleSend";
export type { AssembledSend } from "./assembleSend";
export { SAVE_TEXTS, saveTab } from "./saveTab";
export type { SaveContext } from "./saveTab";
