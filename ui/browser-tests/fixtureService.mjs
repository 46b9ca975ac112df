// A small stand-in for the remote service on loopback: it speaks the service's envelope for
// the workspace list, answers the connection test's HEAD, and takes error reports. Every
// request is recorded so that tests can count them.
import { createServer } from "node:http";

export const WORKSPACE = { id: 7, slug: "team", name: "Team", created_at: "2026-01-01T00:00:00Z" };

/** What GET /api/users/workspaces answers, by mode. */
const ANSWERS = {
  empty: [200, { status: true, message: null, data: { workspaces: [], invited_workspaces: [] } }],
  invited: [200, { status: true, message: null, data: { workspaces: [], invited_workspaces: [WORKSPACE] } }],
  own: [200, { status: true, message: null, data: { workspaces: [WORKSPACE], invited_workspaces: [] } }],
  fail: [500, { status: false, message: "Workspace store is down", data: null }],
  refused: [401, { status: false, message: "Unauthenticated." }],
};

export async function startFixtureService() {
  const state = { mode: "empty", requests: [], reports: [] };
  const server = createServer((req, res) => {
    const chunks = [];
    req.on("data", (c) => chunks.push(c));
    req.on("end", () => {
      const path = new URL(req.url ?? "/", "http://x").pathname;
      const cors = {
        "access-control-allow-origin": "*",
        "access-control-allow-headers": "authorization, content-type, sentry-trace, baggage",
        "access-control-allow-methods": "GET, POST, PUT, PATCH, DELETE, HEAD, OPTIONS",
      };
      if (req.method === "OPTIONS") return res.writeHead(204, cors).end();
      state.requests.push({ method: req.method, path, authorization: req.headers.authorization ?? null });
      if (path.endsWith("/envelope/")) {
        state.reports.push(Buffer.concat(chunks).toString("utf8"));
        return res.writeHead(200, { ...cors, "content-type": "application/json" }).end("{}");
      }
      if (req.method === "HEAD" && path === "/api/users") return res.writeHead(200, cors).end();
      if (req.method === "GET" && path === "/api/users/workspaces") {
        const [status, body] = ANSWERS[state.mode];
        return res.writeHead(status, { ...cors, "content-type": "application/json" }).end(JSON.stringify(body));
      }
      res
        .writeHead(404, { ...cors, "content-type": "application/json" })
        .end(JSON.stringify({ status: false, message: "Not found" }));
    });
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const url = `http://127.0.0.1:${server.address().port}`;
  return {
    url,
    state,
    /** How many workspace-list calls arrived. */
    listCalls: () => state.requests.filter((r) => r.method === "GET" && r.path === "/api/users/workspaces").length,
    close: () =>
      new Promise((ok) => {
        server.close(ok);
        server.closeAllConnections();
      }),
  };
}

/** A workspace of one project whose folder holds two requests, the second with an example. */
export const BILLING_WORKSPACE = { id: 7, slug: "team", name: "Team" };
export const BILLING_TREE = {
  ...BILLING_WORKSPACE,
  projects: [
    {
      id: 1,
      name: "Billing API",
      color: "#3b82f6",
      environments: [{ id: 1, name: "host", value: "https://billing.test" }],
      folders: [
        {
          id: 1,
          name: "Invoices",
          requests: [
            {
              id: 1,
              order: 1,
              name: "List invoices",
              method: "GET",
              url: "{{host}}/invoices",
              auth_type: "bearer",
              headers: '[{"key":"Authorization","value":"Bearer live-token-123"}]',
            },
            {
              id: 2,
              order: 2,
              name: "Create invoice",
              method: "post",
              url: "{{host}}/invoices",
              body: '{"amount":10}',
              examples: [{ id: 1, response: '{"id":5}' }],
            },
          ],
          children: [],
        },
      ],
    },
  ],
};

/** The two answers the workspace window needs: a list of one workspace and its tree. */
export async function startTreeService(workspace, tree) {
  const server = createServer((req, res) => {
    const cors = {
      "access-control-allow-origin": "*",
      "access-control-allow-headers": "authorization, content-type",
      "access-control-allow-methods": "GET, HEAD, OPTIONS",
    };
    if (req.method === "OPTIONS") return res.writeHead(204, cors).end();
    const path = new URL(req.url, "http://x").pathname;
    const send = (data) =>
      res
        .writeHead(200, { ...cors, "content-type": "application/json" })
        .end(JSON.stringify({ status: true, message: null, data }));
    if (path === "/api/users/workspaces") return send({ workspaces: [workspace], invited_workspaces: [] });
    if (path === `/api/users/workspaces/${workspace.id}`) return send(tree);
    res
      .writeHead(404, { ...cors, "content-type": "application/json" })
      .end(JSON.stringify({ status: false, message: "Not found" }));
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return { url: `http://127.0.0.1:${server.address().port}`, close: () => new Promise((ok) => server.close(ok)) };
}
