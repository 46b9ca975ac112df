// Named moments of the program's start, as standard performance marks: what a launch measurement
// reads to see where the time goes. Each is marked the first time only, so a long run adds none.
export type LaunchMark =
  "quvo:script-evaluated" | "quvo:token-read" | "quvo:first-render" | "quvo:workspaces-in" | "quvo:tree-in";

export function markLaunch(name: LaunchMark): void {
  if (typeof performance === "undefined" || typeof performance.mark !== "function") return;
  if (performance.getEntriesByName(name, "mark").length > 0) return;
  performance.mark(name);
}
