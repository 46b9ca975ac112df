// Channel events on a project's variables, found in their project when the event names none.
import type { ProjectVariable } from "../service";
import { readEventRecord, sameId, toNumericId } from "./readers";
import * as WorkspaceCache from "./workspaceCache";
import {
  cachedTree,
  firstId,
  parent,
  payloadField,
  textOf,
  type EventContext,
  type Json,
} from "./workspaceEventReading";

/** The project whose variables hold the id. */
function variableHolder(ctx: EventContext, variableId: number): number | undefined {
  const project = cachedTree(ctx)?.projects.find((p) => (p.environments ?? []).some((v) => sameId(v.id, variableId)));
  return project ? toNumericId(project.id) : undefined;
}

/** A variable as an event carries it. */
export function normalizeEventEnvironment(record: Json | null): ProjectVariable & { id: number } {
  const source = record ?? {};
  return {
    id: toNumericId(source.id) ?? 0,
    name: textOf(source.name),
    value: typeof source.value === "string" ? source.value : typeof source.color === "string" ? source.color : "",
  };
}

function readVariable(ctx: EventContext) {
  const { record, meta } = readEventRecord(ctx.payload, "environment");
  const variable = normalizeEventEnvironment(record);
  if (!record || variable.id === 0) return null;
  const projectId = parent(record, meta, "project_id", "projectId") ?? variableHolder(ctx, variable.id);
  return projectId === undefined ? null : { variable, projectId };
}

export function environmentCreated(ctx: EventContext): void {
  const read = readVariable(ctx);
  if (!read) return;
  const { variable, projectId } = read;
  WorkspaceCache.updateProjectEnvironments(ctx.cache, ctx.workspaceId, projectId, (variables) =>
    variables.some((v) => sameId(v.id, variable.id))
      ? variables.map((v) => (sameId(v.id, variable.id) ? variable : v))
      : [...variables, variable],
  );
}

export function environmentUpdated(ctx: EventContext): void {
  const read = readVariable(ctx);
  if (!read) return;
  const { variable, projectId } = read;
  WorkspaceCache.updateProjectEnvironments(ctx.cache, ctx.workspaceId, projectId, (variables) =>
    variables.map((v) => (sameId(v.id, variable.id) ? { ...v, ...variable } : v)),
  );
}

export function environmentDeleted(ctx: EventContext): void {
  const { record, meta } = readEventRecord(ctx.payload, "environment");
  const id = firstId(record?.id, payloadField(ctx.payload, "id"));
  if (id === undefined) return;
  // A payload that is itself the record and names no project still finds the variable's holder.
  const projectId = (record ? parent(record, meta, "project_id", "projectId") : undefined) ?? variableHolder(ctx, id);
  if (projectId === undefined) return;
  WorkspaceCache.updateProjectEnvironments(ctx.cache, ctx.workspaceId, projectId, (variables) =>
    variables.filter((v) => !sameId(v.id, id)),
  );
}
