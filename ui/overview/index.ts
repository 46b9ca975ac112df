// The overview pages: the workspace, a project and a folder, read-only, each reporting its next
// steps to its caller.
export { WorkspaceOverview } from "./WorkspaceOverview";
export type { WorkspaceOverviewProps } from "./WorkspaceOverview";
export { ProjectOverview } from "./ProjectOverview";
export type { ProjectOverviewProps } from "./ProjectOverview";
export { FolderOverview } from "./FolderOverview";
export type { FolderOverviewProps } from "./FolderOverview";
export { StatCard } from "./StatCard";
export type { StatCardProps } from "./StatCard";
export { flattenWorkspaceRequests, nestedRequestCount, projectRequestCount, workspaceCounts } from "./summary";
export type { WorkspaceCounts, WorkspaceRequestEntry } from "./summary";
