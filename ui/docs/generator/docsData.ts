// The documentation data the generated page carries: the project's endpoints grouped by folder
// path, its variables, and the landing texts.
import { snapshotFromExample } from "../../request";
import type { Project } from "../../service";
import type { DocsConfig } from "./docsConfig";
import { flattenRequests, type DocsRow, type FlatEndpoint } from "./flattenRequests";
import { maskCredentialHeader } from "./credentials";

export interface DocsParameter {
  name: string;
  in: "query" | "header";
  type: "string";
  required: boolean;
  desc: string;
}

export interface DocsEndpoint {
  id: string;
  method: string;
  path: string;
  summary: string;
  description: string;
  parameters: DocsParameter[];
  requestExample: unknown;
  responseExample: unknown;
}

export interface DocsSection {
  groupName: string;
  endpoints: DocsEndpoint[];
}

export interface DocsCard {
  label: string;
  value: string;
  desc: string;
}

export interface DocsData {
  title: string;
  version: string;
  landingConfig: {
    heroTag: string;
    heroTitle: string;
    heroDescription: string;
    envConfigCards: DocsCard[];
  };
  envVars: Record<string, string>;
  sections: DocsSection[];
}

/** Null for no text, the parsed value for JSON, else the text itself. */
export function parseJsonOrText(text: string | null | undefined): unknown {
  if (text === null || text === undefined || text === "") return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return text;
  }
}

/** A stored example response as the page shows it: a recorded response gives its body. */
export function responseExampleOf(response: unknown): unknown {
  if (response === undefined || response === null) return null;
  const snapshot = snapshotFromExample(response);
  if (snapshot && snapshot.body !== "") return parseJsonOrText(snapshot.body);
  return typeof response === "string" ? parseJsonOrText(response) : response;
}

const ABSOLUTE_URL = /^[a-z][a-z0-9+.-]*:\/\//i;

/**
 * The base address (trailing "/" removed) directly followed by the request URL; a request URL
 * that already names its own scheme and host stands alone.
 */
export function endpointPath(baseUrl: string, url: string): string {
  if (!baseUrl || ABSOLUTE_URL.test(url)) return url;
  return baseUrl.replace(/\/+$/, "") + url;
}

function parameters(entry: FlatEndpoint): DocsParameter[] {
  const query = entry.queryRows.map((row: DocsRow): DocsParameter => ({ name: row.key, in: "query", type: "string", required: false, desc: row.description }));
  const headers = entry.headerRows.map(
    (row: DocsRow): DocsParameter => ({ name: row.key, in: "header", type: "string", required: true, desc: maskCredentialHeader(row.key, row.value) }),
  );
  return [...query, ...headers];
}

function endpoint(entry: FlatEndpoint, sectionIndex: number, index: number, baseUrl: string): DocsEndpoint {
  return {
    id: `ep-${sectionIndex}-${index}`,
    method: entry.method,
    path: endpointPath(baseUrl, entry.url),
    summary: entry.name,
    description: entry.name,
    parameters: parameters(entry),
    requestExample: parseJsonOrText(entry.body),
    responseExample: entry.response === undefined ? null : responseExampleOf(entry.response),
  };
}

function groupEntries(entries: FlatEndpoint[]): { groupName: string; entries: FlatEndpoint[] }[] {
  const groups = new Map<string, FlatEndpoint[]>();
  for (const entry of entries) {
    const key = entry.group || "Default";
    const list = groups.get(key);
    if (list) list.push(entry);
    else groups.set(key, [entry]);
  }
  return [...groups].map(([groupName, list]) => ({ groupName, entries: list }));
}

export function buildDocsData(project: Project, config: DocsConfig): DocsData {
  const entries = flattenRequests(project.folders ?? []);
  const environments = project.environments ?? [];
  const sections = groupEntries(entries).map((group, sectionIndex) => ({
    groupName: group.groupName,
    endpoints: group.entries.map((entry, index) => endpoint(entry, sectionIndex, index, config.baseUrl)),
  }));
  // No prototype: a variable named "__proto__" is kept like any other.
  const envVars = Object.create(null) as Record<string, string>;
  for (const variable of environments) envVars[variable.name] = variable.value;
  const envConfigCards: DocsCard[] = [
    ...(config.baseUrl ? [{ label: "Base URL", value: config.baseUrl, desc: "Main API endpoint base URL" }] : []),
    ...environments.map((variable) => ({ label: variable.name, value: variable.value, desc: "Environment Variable" })),
  ];
  return {
    title: config.projectName || "API Documentation",
    version: "v1.0.0",
    landingConfig: {
      heroTag: "API Documentation",
      heroTitle: config.heroTitle || "Welcome to API Portal",
      heroDescription: config.heroDescription || "Explore the API endpoints, parameters, and responses.",
      envConfigCards,
    },
    envVars,
    sections,
  };
}
