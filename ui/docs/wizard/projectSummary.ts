// What the export page shows of a project before it is exported: its counts, a few sample
// endpoints, and the names of the file it becomes.
import { safeFileName } from "../../foundation";
import type { Folder, Project } from "../../service";

export interface ProjectCounts {
  endpoints: number;
  folders: number;
  secured: number;
  environments: number;
}

export interface SampleEndpoint {
  method: string;
  url: string;
  name: string;
}

const text = (value: unknown) =>
  typeof value === "string" ? value : value === undefined || value === null ? "" : String(value);

export function projectCounts(project: Project): ProjectCounts {
  const counts: ProjectCounts = {
    endpoints: 0,
    folders: 0,
    secured: 0,
    environments: (project.environments ?? []).length,
  };
  const visit = (folder: Folder) => {
    counts.folders += 1;
    for (const request of folder.requests ?? []) {
      counts.endpoints += 1;
      const auth = text(request.auth_type);
      if (auth !== "" && auth !== "none") counts.secured += 1;
    }
    for (const child of folder.children ?? []) visit(child);
  };
  for (const folder of project.folders ?? []) visit(folder);
  return counts;
}

export function sampleEndpoints(project: Project, limit = 3): SampleEndpoint[] {
  const samples: SampleEndpoint[] = [];
  const visit = (folder: Folder) => {
    for (const request of folder.requests ?? []) {
      if (samples.length >= limit) return;
      samples.push({
        method: text(request.method).toUpperCase() || "GET",
        url: text(request.url) || "/",
        name: text(request.name),
      });
    }
    for (const child of folder.children ?? []) if (samples.length < limit) visit(child);
  };
  for (const folder of project.folders ?? []) if (samples.length < limit) visit(folder);
  return samples;
}

// A project's colour comes from the service and goes into a style: only plain colour forms.
const CSS_COLOUR = /^(#[0-9a-f]{3,8}|[a-z]+|(rgb|rgba|hsl|hsla)\([\d\s.,%/+-]*\))$/i;

export function projectColour(color: unknown): string {
  const trimmed = typeof color === "string" ? color.trim() : "";
  return CSS_COLOUR.test(trimmed) ? trimmed : "var(--pm-orange)";
}

/** The project name as a file stem: lower case, each run of white space one "-". */
function fileStem(projectName: string): string {
  return projectName.toLowerCase().replace(/\s+/g, "-");
}

/** The saved page's name; a name from the service cannot name another folder. */
export function docsFileName(projectName: string): string {
  return safeFileName(`${fileStem(projectName)}-docs.html`);
}

/** The title the preview's mock window shows. */
export function previewFileTitle(projectName: string): string {
  return `${fileStem(projectName)}.html`;
}
