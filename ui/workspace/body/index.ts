// The workspace body: the controller the window reads, what the body shows, the editor and
// response split, the resizable panel and the response placement toggle.
export { useWorkspaceController } from "./useWorkspaceController";
export type { WorkspaceController, WorkspaceControllerOptions } from "./useWorkspaceController";
export { useWorkspaceBody } from "./useWorkspaceBody";
export { WorkspaceBody } from "./WorkspaceBody";
export type { WorkspaceBodyInput } from "./WorkspaceBody";
export { chooseBodyView } from "./bodyView";
export type { BodyView, BodyViewInput } from "./bodyView";
export { NoWorkspaceState, OPEN_CREATE_WORKSPACE_EVENT, openCreateWorkspace } from "./NoWorkspaceState";
export { SplitView } from "./SplitView";
export type { SplitViewProps } from "./SplitView";
export { ResizablePanel } from "./ResizablePanel";
export type { ResizablePanelProps } from "./ResizablePanel";
export { ResponsePlacementToggle } from "./ResponsePlacementToggle";
export type { ResponsePlacementToggleProps } from "./ResponsePlacementToggle";
