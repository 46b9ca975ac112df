// A page with the workspace sidebar for the browser tests and the benchmark: a fixed small tree
// (or ?folders=N&requests=M of generated ones, all expanded), selection and expansion kept here,
// and every handler noting what it was asked in window.__calls.
import "../../foundation/styles/app.css";
import { StrictMode, useCallback, useState } from "react";
import { createRoot } from "react-dom/client";
import { flushSync } from "react-dom";
import { AppContextMenuProvider } from "../../foundation";
import { normalizeWorkspaceTree } from "../../service";
import { WorkspaceSidebar } from "../../sidebar";

const params = new URL(location.href).searchParams;
const generated = params.has("folders");

function smallTree() {
  return {
    id: 5,
    name: "Acme",
    projects: [
      {
        id: 1,
        name: "Shop",
        color: "#e11d48",
        folders: [
          {
            id: 10,
            name: "Users",
            requests: [
              {
                id: 100,
                name: "List users",
                method: "get",
                order: 1,
                url: "https://h/users",
                examples: [{ id: 1000, name: "Ok", status: 200 }],
              },
              { id: 101, name: "Create user", method: "post", order: 2, url: "https://h/users" },
              { id: 102, name: "Delete user", method: "delete", order: 3, url: "https://h/users/1" },
            ],
            children: [
              {
                id: 11,
                name: "Admin",
                requests: [{ id: 110, name: "Ban", method: "put", url: "https://h/ban" }],
                children: [],
              },
            ],
          },
          {
            id: 20,
            name: "Orders",
            requests: [{ id: 200, name: "Checkout", method: "post", url: "https://h/orders" }],
            children: [],
          },
        ],
      },
      { id: 2, name: "Blog", folders: [{ id: 30, name: "Posts", requests: [], children: [] }] },
    ],
  };
}

function largeTree(folders: number, perFolder: number) {
  const projects = [];
  let id = 1;
  const perProject = Math.max(1, Math.ceil(folders / 10));
  for (let p = 0; p < Math.ceil(folders / perProject); p++) {
    const list = [];
    for (let f = 0; f < perProject && p * perProject + f < folders; f++) {
      const requests = [];
      for (let r = 0; r < perFolder; r++)
        requests.push({
          id: id++,
          name: `Request ${p}.${f}.${r}`,
          method: ["get", "post", "put"][r % 3],
          order: r,
          url: `https://api.example/p${p}/f${f}/r${r}`,
          examples: [],
        });
      list.push({ id: 100000 + p * 1000 + f, name: `Folder ${p}.${f}`, requests, children: [] });
    }
    projects.push({ id: 900000 + p, name: `Project ${p}`, folders: list });
  }
  return { id: 5, name: "Large", projects };
}

const tree = normalizeWorkspaceTree(
  generated ? largeTree(Number(params.get("folders")), Number(params.get("requests") ?? 10)) : smallTree(),
);
const allExpanded = () => {
  const map: Record<string, boolean> = {};
  for (const project of tree.projects) {
    map[`project:${project.id}`] = true;
    for (const folder of project.folders) map[`folder:${folder.id}`] = true;
  }
  return map;
};

declare global {
  interface Window {
    __calls: unknown[][];
    __sidebar: { mount(): number; typeSearch(text: string): number; setCanPaste(on: boolean): void };
  }
}
window.__calls = [];
const note =
  (name: string, answer?: unknown) =>
  (...args: unknown[]) => {
    window.__calls.push([name, ...args]);
    return answer;
  };

let setPaste: (on: boolean) => void = () => {};

function Page() {
  const [expanded, setExpanded] = useState<Record<string, boolean>>(
    generated ? allExpanded : { "project:1": true, "folder:10": true },
  );
  const [selection, setSelection] = useState<Parameters<typeof WorkspaceSidebar>[0]["selection"]>(null);
  const [canPaste, setCanPaste] = useState(false);
  setPaste = setCanPaste;
  const onToggle = useCallback((key: string) => setExpanded((map) => ({ ...map, [key]: !map[key] })), []);
  return (
    <div className="pm-app h-screen bg-pm-bg text-pm-text" style={{ width: 300 }}>
      <WorkspaceSidebar
        workspace={tree}
        isLoading={false}
        isError={false}
        expanded={expanded}
        onToggle={onToggle}
        selection={selection}
        canPaste={canPaste}
        canReorder
        isSavingFolderOrder={() => false}
        onSelectProject={(projectId) => (
          note("selectProject")(projectId),
          setSelection({ kind: "project", projectId })
        )}
        onSelectFolder={(folderId) => (note("selectFolder")(folderId), setSelection({ kind: "folder", folderId }))}
        onSelectRequest={(ref) => (note("selectRequest")(ref), setSelection({ kind: "request", ...ref }))}
        onOpenExample={(ref) => (note("openExample")(ref), setSelection({ kind: "example", ...ref }))}
        onAddProject={note("addProject")}
        onRenameProject={note("renameProject")}
        onRenameFolder={note("renameFolder")}
        onRenameRequest={note("renameRequest")}
        onRenameExample={note("renameExample")}
        onMoveTreeItem={note("move")}
        onReorderRequests={note("reorder")}
        onQueueDelete={note("queueDelete")}
        onTreeAction={note("treeAction")}
        onCopySelection={note("copy", true) as () => boolean}
        onPasteSelection={note("paste", true) as () => boolean}
      />
    </div>
  );
}

const root = createRoot(document.getElementById("root")!);
const app = (
  <StrictMode>
    <AppContextMenuProvider>
      <Page />
    </AppContextMenuProvider>
  </StrictMode>
);

window.__sidebar = {
  /** Renders the sidebar and answers the milliseconds until its rows are laid out. */
  mount() {
    const started = performance.now();
    flushSync(() => root.render(app));
    void document.querySelector("[role=tree]")?.getBoundingClientRect();
    return performance.now() - started;
  },
  /** Types the text into the search field and answers the milliseconds until the rows are laid out again. */
  typeSearch(text: string) {
    const input = document.querySelector<HTMLInputElement>('input[aria-label="Search collection"]')!;
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
    const started = performance.now();
    setValue.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
    void document.querySelector("[data-slot=tree-scroll]")?.getBoundingClientRect();
    return performance.now() - started;
  },
  setCanPaste: (on) => flushSync(() => setPaste(on)),
};
if (!params.has("manual")) window.__sidebar.mount();
