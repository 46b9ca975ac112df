// The name dialog the tree actions open: what it is for, and its texts.
import type { ExamplePayload } from "../request";
import type { WorkspaceTree } from "../service";
import { findRequestInTree } from "./lookups";

export type NamePromptTarget =
  | { kind: "project" }
  | { kind: "folder"; projectId: number }
  | { kind: "childFolder"; folderId: number }
  | { kind: "example"; requestId: number; folderId: number; payload: ExamplePayload }
  | { kind: "duplicate-request"; folderId: number; requestId: number }
  | { kind: "duplicate-example"; requestId: number; exampleId: number; initialValue: string };

export interface NamePromptConfig {
  title: string;
  description: string;
  initialValue: string;
  placeholder: string;
  submitLabel: string;
}

const copyName = (name: unknown) => (typeof name === "string" ? `${name} (copy)` : "Request (copy)");

export function namePromptConfig(target: NamePromptTarget | null, tree: WorkspaceTree | null): NamePromptConfig | null {
  if (!target) return null;
  switch (target.kind) {
    case "project":
      return {
        title: "New project",
        description: "Pick a recognizable name — you can rename it later anytime.",
        initialValue: "New Project",
        placeholder: "Project name",
        submitLabel: "Create project",
      };
    case "folder":
      return {
        title: "New folder",
        description: "Folders help you group related requests.",
        initialValue: "New Folder",
        placeholder: "Folder name",
        submitLabel: "Create folder",
      };
    case "childFolder":
      return {
        title: "New sub-folder",
        description: "Create a nested folder inside the current folder.",
        initialValue: "New Folder",
        placeholder: "Sub-folder name",
        submitLabel: "Create folder",
      };
    case "example":
      return {
        title: "Save as Example",
        description: "Enter a name for this example response.",
        initialValue: "Success",
        placeholder: "Example name",
        submitLabel: "Save example",
      };
    case "duplicate-request": {
      const found = tree ? findRequestInTree(tree, target.requestId) : null;
      return {
        title: "Duplicate request",
        description: "Choose a name for the duplicated request.",
        initialValue: found ? copyName(found.request.name) : "Request (copy)",
        placeholder: "Request name",
        submitLabel: "Duplicate",
      };
    }
    case "duplicate-example":
      return {
        title: "Duplicate example",
        description: "Choose a name for the duplicated example.",
        initialValue: target.initialValue,
        placeholder: "Example name",
        submitLabel: "Duplicate",
      };
  }
}
