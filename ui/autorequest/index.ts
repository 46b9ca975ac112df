// The Auto Request runner: every saved request of a project sent in order through the same
// assembly and transport as Send, its outcomes kept per project, its responses saved as examples.
// The dialog loads when first opened.
import { loadWhenOpened } from "../foundation";

export const AutoRequestDialog = loadWhenOpened(() => import("./AutoRequestDialog").then((m) => m.AutoRequestDialog));
export type { AutoRequestDialogProps } from "./AutoRequestDialog";
export { autoRequestTargets } from "./targets";
export type { AutoRequestTarget } from "./targets";
export { readAutoRequestHistory, writeAutoRequestHistory } from "./rows";
export type { AutoRequestHistoryEntry, AutoRequestRow, AutoRequestStatus } from "./rows";
export { runAutoRequestTarget } from "./runTarget";
export type { AutoRequestOutcome } from "./runTarget";
