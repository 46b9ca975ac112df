// The import dialog against the real local service: two collections written for these tests
// from the v2.1 schema (every body mode with saved responses; nested folders with folder-level
// authorisation) are pasted, imported and read back from the service's tree; a refused import
// keeps the dialog and its text.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { getAdapter, type InternalAxiosRequestConfig } from "axios";
import { ThemeProvider, toast } from "../../foundation";
import { ServiceApiClient, createWorkspace, getWorkspace, type Folder, type WorkspaceTree } from "../../service";
import { signInMember, startLocalService, type LocalService } from "../../test-support/live/localService";
import { CollectionImportDialog } from "../CollectionImportDialog";

configure({ asyncUtilTimeout: 10_000 });

let service: LocalService;
let workspaceId: number;
let closed = 0;

const fixture = (name: string) => readFileSync(join(__dirname, "fixtures", name), "utf8");

function mountDialog() {
  const client = new QueryClient({ defaultOptions: { mutations: { retry: false } } });
  return render(
    <QueryClientProvider client={client}>
      <ThemeProvider>
        <CollectionImportDialog isOpen workspaceId={workspaceId} workspaceName="Imports" onClose={() => closed++} />
      </ThemeProvider>
    </QueryClientProvider>,
  );
}

async function importText(text: string) {
  const view = mountDialog();
  await userEvent.click(screen.getByRole("radio", { name: "Paste JSON" }));
  fireEvent.change(screen.getByRole("textbox", { name: "Collection JSON" }), { target: { value: text } });
  await userEvent.click(screen.getByRole("button", { name: "Import" }));
  return view;
}

const importedProject = (name: string) => importedText(fixture(name));

async function importedText(text: string) {
  const before = closed;
  const view = await importText(text);
  await waitFor(() => expect(closed).toBe(before + 1));
  view.unmount();
  const tree = (await getWorkspace(workspaceId)) as WorkspaceTree;
  return tree.projects.at(-1)!;
}

type Shape = { name: string; requests: unknown[]; children: Shape[] };
const shape = (folder: Folder, request: (r: Folder["requests"][number]) => unknown): Shape => ({
  name: folder.name,
  requests: folder.requests.map(request),
  children: folder.children.map((child) => shape(child, request)),
});

beforeAll(async () => {
  service = await startLocalService();
  await signInMember(service, "09351290029");
  workspaceId = Number(((await createWorkspace({ name: "Imports" })) as { id: number }).id);
});
afterAll(() => service?.stop());

describe("collection import against the local service", () => {
  it("imports a collection with every body mode, its saved responses and variables", async () => {
    const project = await importedProject("storefront.collection.json");
    expect(project.name).toBe("Storefront");
    expect(project.environments.map((v) => [v.name, v.value])).toEqual([
      ["baseUrl", "https://shop.test"],
      ["token", "abc123"],
    ]);
    const requests = project.folders.map((f) =>
      shape(f, (r) => [r.name, r.method, r.body_type, r.auth_type, r.examples.length]),
    );
    // The collection defines a token variable, so requests without their own authorisation carry {{token}}.
    expect(requests).toEqual([
      { name: "Storefront", children: [], requests: [["Ping", "GET", "none", "bearer_token", 0]] },
      {
        name: "Catalogue",
        children: [],
        requests: [
          ["List products", "GET", "none", "bearer_token", 1],
          ["Create order", "POST", "json", "bearer_token", 0],
          ["Sign up", "POST", "form_url_encoded", "", 0],
          ["Upload picture", "PUT", "multipart_form", "bearer_token", 0],
        ],
      },
    ]);
    const list = project.folders[1]!.requests[0]!;
    expect(list.auth).toBe('{"token":"{{token}}"}');
    expect(list.url).toBe("{{baseUrl}}/products?page=1&size=20");
    expect(list.examples[0]).toMatchObject({ name: "Two products" });
  });

  it("makes each request's inherited bearer token explicit through nested folders", async () => {
    const project = await importedProject("nested-auth.collection.json");
    const auths = project.folders.map((f) => shape(f, (r) => [r.name, r.auth_type, r.auth]));
    expect(auths).toEqual([
      {
        name: "Nested auth",
        children: [],
        requests: [["Root request", "bearer_token", '{"token":"collection-token"}']],
      },
      {
        name: "Admin",
        requests: [
          ["Users", "bearer_token", '{"token":"admin-token-2"}'],
          ["Own empty bearer", "bearer_token", '{"token":"admin-token-2"}'],
        ],
        children: [
          {
            name: "Reports",
            requests: [["Daily", "bearer_token", '{"token":"admin-token-2"}']],
            children: [
              {
                name: "Legacy",
                children: [],
                requests: [["Archive", "basic_auth", '{"username":"old","password":"pw"}']],
              },
            ],
          },
        ],
      },
      { name: "Public", children: [], requests: [["Status", "", ""]] },
    ]);
  });

  it("shows the service's refusal and keeps the text for another attempt", async () => {
    const before = closed;
    const text = '{"info":{"name":"No items"}}';
    await importText(text);
    expect(await screen.findByRole("alert")).toHaveTextContent("The collection has no item list.");
    expect(closed).toBe(before);
    expect(screen.getByRole("textbox", { name: "Collection JSON" })).toHaveValue(text);
  });

  it("sends the text as written and names the auth kinds the service could not keep", async () => {
    const sent: unknown[] = [];
    const transport = getAdapter(ServiceApiClient.defaults.adapter);
    ServiceApiClient.defaults.adapter = (config: InternalAxiosRequestConfig) => {
      if (config.url?.endsWith("/import")) sent.push(config.data);
      return transport(config);
    };
    const warnings = vi.spyOn(toast, "warning");
    try {
      const text = JSON.stringify({
        info: { name: "Signed" },
        item: [
          {
            name: "OAuth",
            request: {
              url: "https://a.test/1",
              auth: { type: "oauth1", oauth1: [{ key: "consumerKey", value: "k" }] },
            },
          },
          { name: "Digest", request: { url: "https://a.test/2", auth: { type: "digest" } } },
          { name: "OAuth too", request: { url: "https://a.test/3", auth: { type: "oauth1" } } },
        ],
      }).replace('"name":"Signed"', '"name":"Signed","version":1.0,"id":12345678901234567890');
      const project = await importedText(text);
      expect(project.name).toBe("Signed");
      expect(sent).toEqual([text]);
      expect(warnings).toHaveBeenCalledWith(
        "Auth not kept on import: OAuth 1.0 on 2 requests, Digest on 1 request. These requests now have no auth.",
        expect.anything(),
      );
    } finally {
      ServiceApiClient.defaults.adapter = transport;
      warnings.mockRestore();
    }
  });

  it("says what else the service left out or changed, after the import closes the dialog", async () => {
    const warnings = vi.spyOn(toast, "warning");
    try {
      await importedText(
        JSON.stringify({
          info: { name: "Scripted" },
          event: [{ listen: "prerequest", script: { exec: ["sign(pm.request)"] } }],
          item: [
            {
              name: "Docs",
              description: "Read me first",
              item: [
                {
                  name: "Query",
                  request: {
                    method: "POST",
                    url: "https://a.test/q",
                    body: { mode: "graphql", graphql: { query: "{ a }" } },
                  },
                },
                {
                  name: "Blob",
                  request: { method: "POST", url: "https://a.test/b", body: { mode: "file", file: { src: "x.bin" } } },
                },
              ],
            },
          ],
        }),
      );
      expect(warnings).toHaveBeenCalledWith(
        "Not kept on import: scripts on 2 requests, descriptions on 1 folder, file bodies on 1 request. " +
          "Changed on import: GraphQL bodies sent as JSON on 1 request.",
        expect.anything(),
      );
    } finally {
      warnings.mockRestore();
    }
  });
});
