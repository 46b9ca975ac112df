// The documentation data the generated page carries: the project's endpoints grouped by folder
// path, its variables, and the landing texts.
import { isStrictJson, maskCredentialHeader, maskUrlPasswords, prettyStrictJson } from "../../foundation";
import { snapshotFromExample } from "../../request";
import type { Project } from "../../service";
import type { DocsConfig } from "./docsConfig";
import { flattenRequests, type DocsRow, type FlatEndpoint } from "./flattenRequests";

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
  /** The body as the page shows it (see `parseJsonOrText`), or null. */
  requestExample: string | null;
  /** Whether the body is JSON: the try-it-out editor then holds it as it is, else as a quoted text. */
  requestExampleIsJson: boolean;
  responseExample: string | null;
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

/** A body or example as the page carries it, never read into JavaScript numbers. */
export interface PageExample {
  text: string;
  isJson: boolean;
}

const isContainer = (json: string) => json.startsWith("{") || json.startsWith("[");

/**
 * Null for no text and for the JSON values null, false, 0 and ""; JSON in its two-space form,
 * printed token by token (big integers, 1.0, key order and repeated keys as stored); a JSON
 * string as its text; any other text unchanged.
 */
export function parseJsonOrText(text: string | null | undefined): PageExample | null {
  if (text === null || text === undefined || text === "") return null;
  const json = text.trim();
  if (!isStrictJson(json)) return { text, isJson: false };
  if (!isContainer(json)) {
    const value: unknown = JSON.parse(json);
    if (!value) return null;
    if (typeof value === "string") return { text: value, isJson: false };
  }
  return { text: prettyStrictJson(json).text, isJson: true };
}

const isStatusCode = (value: unknown) =>
  Number.isInteger(value) && (value as number) >= 100 && (value as number) <= 599;

// A stored answer that is itself a collection's recorded response ({code, header: [...], body},
// or a list of them) shows its body. Any other answer is shown whole, "body" and "headers" keys
// included: they are the resource's own fields.
function unwrappedBody(example: PageExample): PageExample | null {
  if (!example.isJson || !isContainer(example.text)) return example;
  const value: unknown = JSON.parse(example.text);
  const target: unknown = Array.isArray(value) ? value[0] : value;
  if (typeof target !== "object" || target === null || Array.isArray(target)) return example;
  const record = target as Record<string, unknown>;
  if (typeof record.body !== "string" || !isStatusCode(record.code) || !Array.isArray(record.header)) return example;
  return parseJsonOrText(record.body) ?? { text: record.body, isJson: false };
}

/** A stored example response as the page shows it: a recorded response gives its body. */
export function responseExampleOf(response: unknown): PageExample | null {
  if (response === undefined || response === null) return null;
  const snapshot = snapshotFromExample(response);
  const example =
    snapshot && snapshot.body !== ""
      ? parseJsonOrText(snapshot.body)
      : typeof response === "string"
        ? parseJsonOrText(response)
        : { text: JSON.stringify(response, null, 2) ?? String(response), isJson: true };
  return example && unwrappedBody(example);
}

const ABSOLUTE_URL = /^[a-z][a-z0-9+.-]*:\/\//i;

/**
 * The base address (trailing "/" removed) directly followed by the request URL; a request URL
 * that already names its own scheme and host stands alone.
 */
export function endpointPath(baseUrl: string, url: string): string {
  if (!baseUrl || ABSOLUTE_URL.test(url)) return maskUrlPasswords(url);
  return maskUrlPasswords(baseUrl.replace(/\/+$/, "") + url);
}

function parameters(entry: FlatEndpoint): DocsParameter[] {
  const query = entry.queryRows.map((row: DocsRow): DocsParameter => ({
    name: row.key,
    in: "query",
    type: "string",
    required: false,
    desc: row.description,
  }));
  const headers = entry.headerRows.map((row: DocsRow): DocsParameter => ({
    name: row.key,
    in: "header",
    type: "string",
    required: true,
    desc: maskCredentialHeader(row.key, row.value),
  }));
  return [...query, ...headers];
}

function endpoint(entry: FlatEndpoint, sectionIndex: number, index: number, baseUrl: string): DocsEndpoint {
  const request = parseJsonOrText(entry.body);
  const response = entry.response === undefined ? null : responseExampleOf(entry.response);
  return {
    id: `ep-${sectionIndex}-${index}`,
    method: entry.method,
    path: endpointPath(baseUrl, entry.url),
    summary: entry.name,
    description: entry.name,
    parameters: parameters(entry),
    requestExample: request?.text ?? null,
    requestExampleIsJson: request?.isJson ?? false,
    responseExample: response?.text ?? null,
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
  for (const variable of environments) envVars[variable.name] = maskUrlPasswords(variable.value);
  const envConfigCards: DocsCard[] = [
    ...(config.baseUrl
      ? [{ label: "Base URL", value: maskUrlPasswords(config.baseUrl), desc: "Main API endpoint base URL" }]
      : []),
    ...environments.map((variable) => ({
      label: variable.name,
      value: maskUrlPasswords(variable.value),
      desc: "Environment Variable",
    })),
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
