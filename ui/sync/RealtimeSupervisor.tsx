// Mounted once at the root: supervises the realtime connection for the active workspace.
import { useActiveWorkspace } from "./activeWorkspace";
import { useRealtimeSupervisor } from "./realtimeSupervisor";

export function RealtimeSupervisor() {
  const { activeId } = useActiveWorkspace();
  useRealtimeSupervisor(activeId);
  return null;
}
