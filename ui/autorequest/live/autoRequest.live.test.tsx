// The Auto Request dialog against the real local service and a loopback origin: a project of
// five requests in nested folders runs in tree order, with the run project's own variables
// (not those of the project in view), its outcomes kept on this machine and every answered
// response saved as an example on the service.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { configure, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import axios from "axios";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { ThemeProvider } from "../../foundation";
import type { Environment } from "../../request";
import {
  MemberSession,
  createWorkspace,
  getWorkspace,
  importCollection,
  useWorkspaceTree,
  type WorkspaceTree,
} from "../../service";
import { DISABLED_VARIABLES_KEY } from "../../environments";
import { signInMember, startLocalService, type LocalService } from "../../test-support/live/localService";
import { AutoRequestDialog } from "../AutoRequestDialog";
import { readAutoRequestHistory } from "../rows";

configure({ asyncUtilTimeout: 15_000 });

interface Seen {
  method: string;
  url: string;
  headers: Record<string, string | string[] | undefined>;
  body: string;
}

let service: LocalService;
let origin: Server;
let originUrl: string;
let workspaceId: number;
const seen: Seen[] = [];

function startOrigin(): Promise<void> {
  origin = createServer((req, res) => {
    let body = "";
    req.on("data", (chunk) => (body += chunk));
    req.on("end", () => {
      seen.push({ method: req.method!, url: req.url!, headers: req.headers, body });
      const status = req.url!.startsWith("/broken") ? 500 : 200;
      res.writeHead(status, { "Content-Type": "application/json" });
      res.end(JSON.stringify({ path: req.url, n: 1.0 }));
    });
  });
  return new Promise((done) => origin.listen(0, "127.0.0.1", () => done()));
}

const request = (name: string, method: string, url: string, extra: object = {}) => ({
  name,
  request: { method, url, ...extra },
});

/** The project that is run: five requests, root folder F (r1, r2, child G with r3), then root folder H (r4, r5). */
const runner = () => ({
  info: { name: "Runner", schema: "https://schema.getpostman.com/json/collection/v2.1.0/collection.json" },
  variable: [
    { key: "origin", value: originUrl },
    { key: "greeting", value: "hello" },
  ],
  item: [
    {
      name: "F",
      item: [
        request("First", "GET", "{{origin}}/first?say={{greeting}}"),
        request("Second", "POST", "{{origin}}/second", {
          header: [{ key: "content-type", value: "text/plain" }],
          body: { mode: "raw", raw: '{ "big": 12345678901234567890, "x": 1.0 }' },
        }),
        { name: "G", item: [request("Broken", "GET", "{{origin}}/broken")] },
      ],
    },
    { name: "H", item: [request("Nowhere", "GET", ""), request("Fifth", "DELETE", "{{origin}}/fifth")] },
  ],
});

/** The project in view: its variables would send everything to a closed port. */
const other = {
  info: { name: "Other" },
  variable: [{ key: "origin", value: "http://127.0.0.1:9" }],
  item: [{ name: "X", item: [request("Elsewhere", "GET", "{{origin}}/x")] }],
};

let projectInView: Environment[] = [];

function Window({ open }: { open: boolean }) {
  const tree = useWorkspaceTree(workspaceId).data ?? null;
  return (
    <AutoRequestDialog
      isOpen={open}
      workspace={tree}
      workspaceId={workspaceId}
      environments={projectInView}
      onClose={() => {}}
    />
  );
}

function mountWindow() {
  const client = new QueryClient({ defaultOptions: { mutations: { retry: false }, queries: { retry: false } } });
  return render(
    <QueryClientProvider client={client}>
      <ThemeProvider>
        <Window open />
      </ThemeProvider>
    </QueryClientProvider>,
  );
}

const rowTexts = () =>
  within(screen.getByRole("list", { name: "Requests" }))
    .getAllByRole("listitem")
    .map((item) => [item.getAttribute("data-status"), item.textContent]);

let tree: WorkspaceTree;
beforeAll(async () => {
  // The browser transport runs on Node's HTTP client here, as the interface's own axios would in a page.
  axios.defaults.adapter = "http";
  [service] = await Promise.all([startLocalService(), startOrigin()]);
  originUrl = `http://127.0.0.1:${(origin.address() as AddressInfo).port}`;
  await signInMember(service, "09351290037");
  localStorage.setItem(MemberSession.key, "{}");
  workspaceId = Number(((await createWorkspace({ name: "Runs" })) as { id: number }).id);
  await importCollection(workspaceId, runner());
  await importCollection(workspaceId, other);
  tree = (await getWorkspace(workspaceId)) as WorkspaceTree;
  const [run, view] = tree.projects;
  projectInView = view!.environments.map((v) => ({ id: Number(v.id), name: v.name, value: v.value }));
  // "greeting" is switched off on this machine for the run project: it is sent as written.
  const greeting = run!.environments.find((v) => v.name === "greeting")!;
  localStorage.setItem(
    DISABLED_VARIABLES_KEY,
    JSON.stringify({ [workspaceId]: { [String(run!.id)]: [Number(greeting.id)] } }),
  );
});
afterAll(async () => {
  await new Promise((done) => origin?.close(done));
  await service?.stop();
});

it("runs a project's five requests in tree order, keeps their outcomes and saves each answer as an example", async () => {
  const view = mountWindow();
  await waitFor(() => expect(rowTexts()).toHaveLength(5));
  expect(screen.getByText("0/5 completed")).toBeInTheDocument();
  expect(rowTexts().map(([status]) => status)).toEqual(["idle", "idle", "idle", "idle", "idle"]);

  await userEvent.click(screen.getByRole("button", { name: "Run all" }));
  expect(await screen.findByText("Auto request run finished")).toBeInTheDocument();
  expect(screen.getByText("5/5 completed")).toBeInTheDocument();

  // Order on the wire, with the run project's variables; the request without a URL never left.
  expect(seen.map((s) => [s.method, decodeURIComponent(s.url)])).toEqual([
    ["GET", "/first?say={{greeting}}"],
    ["POST", "/second"],
    ["GET", "/broken"],
    ["DELETE", "/fifth"],
  ]);
  expect(seen[1]!.headers["content-type"]).toBe("text/plain");
  expect(seen[1]!.body).toBe('{"big":12345678901234567890,"x":1.0}');

  const run = tree.projects[0]!;
  const history = readAutoRequestHistory(workspaceId, run.id);
  expect(history.map((h) => [h.name, h.status, h.statusCode, h.message])).toEqual([
    ["First", "success", 200, "OK"],
    ["Second", "success", 200, "OK"],
    ["Broken", "success", 500, "Internal Server Error"],
    ["Nowhere", "error", null, "Missing URL"],
    ["Fifth", "success", 200, "OK"],
  ]);
  expect(history[0]!.url).toBe("{{origin}}/first?say={{greeting}}");
  expect(history.every((h) => typeof h.durationMs === "number")).toBe(true);
  expect(rowTexts()[2]![1]).toContain("500");

  const saved = (await getWorkspace(workspaceId)) as WorkspaceTree;
  const examples = saved.projects[0]!.folders.flatMap(function all(folder): [string, string[]][] {
    return [
      ...folder.requests.map((r): [string, string[]] => [String(r.name), r.examples.map((e) => String(e.name))]),
      ...folder.children.flatMap(all),
    ];
  });
  expect(examples).toEqual([
    ["First", ["First — 200"]],
    ["Second", ["Second — 200"]],
    ["Broken", ["Broken — 500"]],
    ["Nowhere", []],
    ["Fifth", ["Fifth — 200"]],
  ]);
  view.unmount();

  // Opened again, the dialog shows each request's last outcome.
  mountWindow();
  await waitFor(() =>
    expect(rowTexts().map(([status]) => status)).toEqual(["success", "success", "success", "error", "success"]),
  );
  expect(screen.getByText("5/5 completed")).toBeInTheDocument();
  expect(screen.getByText("Missing URL")).toBeInTheDocument();
});
