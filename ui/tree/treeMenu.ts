// The entries of a tree row's menu (context menu and "More actions"), by the node's type.
import { deleteLabel, joinShortcut, modifierLabel } from "../foundation";
import type { TreeNode } from "./selection";

export type TreeAction =
  | "new-project"
  | "import-collection"
  | "new-folder"
  | "new-request"
  | "new-example"
  | "export-project"
  | "rename"
  | "duplicate"
  | "copy"
  | "paste"
  | "delete";

export interface TreeMenuEntry {
  key: TreeAction;
  label: string;
  shortcut?: string;
  danger?: boolean;
}

const ENTRIES: Record<TreeNode["type"], readonly TreeAction[]> = {
  workspace: ["new-project", "import-collection", "new-folder", "new-request", "paste"],
  project: ["new-folder", "new-request", "paste", "export-project", "rename", "delete"],
  folder: ["new-folder", "new-request", "new-example", "copy", "paste", "rename", "delete"],
  request: ["new-example", "copy", "rename", "duplicate", "delete"],
  example: ["rename", "duplicate", "delete"],
};

const LABELS: Record<TreeAction, string> = {
  "new-project": "New Project",
  "new-folder": "New Folder",
  "new-request": "New Request",
  "new-example": "New Example",
  "import-collection": "Import collection…",
  "export-project": "Export project",
  rename: "Rename",
  duplicate: "Duplicate",
  copy: "Copy",
  paste: "Paste",
  delete: "Delete",
};

function shortcutFor(action: TreeAction): string | undefined {
  const mod = modifierLabel();
  switch (action) {
    case "new-project":
      return joinShortcut([mod, "Shift", "P"]);
    case "new-folder":
      return joinShortcut([mod, "Shift", "F"]);
    case "new-request":
      return joinShortcut([mod, "N"]);
    case "new-example":
      return joinShortcut([mod, "Shift", "E"]);
    case "rename":
      return "F2";
    case "duplicate":
      return joinShortcut([mod, "D"]);
    case "delete":
      return deleteLabel();
    default:
      return undefined;
  }
}

// Every row asks for its menu on each render; the platform (and so each list) never changes.
const built = new Map<string, TreeMenuEntry[]>();

export function treeMenuEntries(type: TreeNode["type"], canPaste: boolean): TreeMenuEntry[] {
  const key = `${type}:${canPaste}`;
  let entries = built.get(key);
  if (!entries) built.set(key, (entries = buildEntries(type, canPaste)));
  return entries;
}

function buildEntries(type: TreeNode["type"], canPaste: boolean): TreeMenuEntry[] {
  return ENTRIES[type]
    .filter((action) => action !== "paste" || canPaste)
    .map((action) => {
      const shortcut = shortcutFor(action);
      return {
        key: action,
        label: LABELS[action],
        ...(shortcut ? { shortcut } : {}),
        ...(action === "delete" ? { danger: true } : {}),
      };
    });
}
