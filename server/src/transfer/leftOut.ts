import type sdk from "postman-collection";

// What an import could not carry into the model as it was, counted so the member is told:
// requests whose own or inherited scripts were dropped, descriptions of requests and folders,
// `file` bodies, path variables written into the URL, GraphQL bodies sent as JSON and API keys
// moved from the auth to the query.
export interface LeftOut {
  scripts: number;
  requestDescriptions: number;
  folderDescriptions: number;
  fileBodies: number;
  pathVariables: number;
  graphqlBodies: number;
  apiKeysInQuery: number;
}

export const nothingLeftOut = (): LeftOut => ({
  scripts: 0,
  requestDescriptions: 0,
  folderDescriptions: 0,
  fileBodies: 0,
  pathVariables: 0,
  graphqlBodies: 0,
  apiKeysInQuery: 0,
});

type Events = { each: (fn: (e: { script?: { exec?: unknown } }) => void) => void } | undefined;

/** True when any of the events carries a script with a line that is not blank. */
export function hasScript(events: Events): boolean {
  let found = false;
  events?.each((event) => {
    const exec = event.script?.exec;
    const lines = Array.isArray(exec) ? exec : typeof exec === "string" ? [exec] : [];
    if (lines.some((line) => typeof line === "string" && line.trim() !== "")) found = true;
  });
  return found;
}

/** True when a description (text or {content}) is not blank. */
export function hasDescription(description: sdk.DescriptionDefinition | string | undefined): boolean {
  const text = typeof description === "string" ? description : description?.content;
  return typeof text === "string" && text.trim() !== "";
}
