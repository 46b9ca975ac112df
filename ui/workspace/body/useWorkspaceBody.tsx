// The body as the workspace layout takes it: a function that renders what the body shows now.
import { WorkspaceBody, type WorkspaceBodyInput } from "./WorkspaceBody";

export function useWorkspaceBody(input: WorkspaceBodyInput): { renderBody: () => React.ReactNode } {
  return { renderBody: () => <WorkspaceBody {...input} /> };
}
