// What the workspace journeys share: a member signed in through the window and brought to their
// workspace window, a workspace of their own put on the service through its REST interface (as
// another client of the service would), a second member, and a loopback origin to send to.
import { readFileSync } from "node:fs";
import { createServer } from "node:http";
import { request } from "node:https";
import { service, signIn, until } from "../harness.mjs";

const need = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: start journeys through tests/e2e/run.sh`);
  return value;
};

/** One call of the service's REST interface; gives the envelope's data, fails on any other status. */
export function rest(token, method, path, body) {
  const base = new URL(need("QUVO_E2E_SERVICE"));
  const payload = body === undefined ? undefined : JSON.stringify(body);
  return new Promise((done, fail) => {
    const call = request(
      {
        hostname: base.hostname,
        port: base.port,
        path: `${base.pathname.replace(/\/$/, "")}${path}`,
        method,
        ca: readFileSync(need("QUVO_E2E_SERVICE_CA")),
        headers: {
          Accept: "application/json",
          ...(token ? { Authorization: `Bearer ${token}` } : {}),
          ...(payload ? { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(payload) } : {}),
        },
      },
      (answer) => {
        let text = "";
        answer.setEncoding("utf8");
        answer.on("data", (chunk) => (text += chunk));
        answer.on("end", () => {
          const envelope = text ? JSON.parse(text) : null;
          if (answer.statusCode < 200 || answer.statusCode > 299)
            fail(new Error(`${method} ${path}: ${answer.statusCode} ${text}`));
          else done(envelope?.data ?? envelope);
        });
      },
    );
    call.once("error", fail);
    call.end(payload);
  });
}

/** Signs a member in through the REST interface (a second device of theirs); gives the token. */
export async function restSignIn(mobile) {
  await rest(null, "POST", "/login", { mobile, step: 1 });
  const code = await service.code(mobile);
  const { token } = await rest(null, "POST", "/login", { mobile, step: 2, code });
  return token;
}

/** A second member, invited to the workspace and joined from a device of their own; gives their token. */
export async function joinColleague(ownerToken, workspaceId) {
  const mobile = `0936${String(Date.now() % 10_000_000).padStart(7, "0")}`;
  const colleague = await restSignIn(mobile);
  await joinByInvitation({ owner: ownerToken, member: colleague, mobile, workspaceId });
  return colleague;
}

/**
 * Signs a new member in through the window, passes the referral page and the tour as a user would,
 * and gives the token the window keeps in the keyring.
 */
export async function enterAsNewMember({ app, user, keyring }, mobile) {
  await signIn({ app, user }, mobile);
  await app.waitForPath("/referral");
  await user.click({ button: "Skip for now" });
  await app.waitForPath("/");
  const shown = await app.waitFor(
    "return document.querySelector('[data-tour-tooltip]') ? 'tooltip' : localStorage.getItem('quvo_tour_completed') === '1' && 'done'",
    "the tour",
  );
  if (shown === "tooltip") await user.click({ button: "Skip tour" });
  await app.waitFor("return localStorage.getItem('quvo_tour_completed') === '1'", "the tour marked completed");
  return until(() => keyring.lookup("member-token"), { what: "the token in the keyring" });
}

const rows = (pairs) => pairs.map(([key, value]) => ({ key, value, disabled: false }));

/**
 * A workspace with one project (variable "origin" = the origin's address), a folder "Users" with
 * the requests "List users" (the origin's /users) and "Get user" (/users/1), and an empty folder
 * "Archive".
 */
export async function seedWorkspace(token, { origin, name = "Journey Space" }) {
  const workspace = await rest(token, "POST", "/workspaces", { name });
  const project = await rest(token, "POST", `/workspace/${workspace.id}/projects`, {
    name: "Accounts API",
    color: "#3b82f6",
  });
  await rest(token, "POST", `/project/${project.id}/environments`, { name: "origin", value: origin });
  const folder = await rest(token, "POST", `/project/${project.id}/folders`, { name: "Users" });
  const archive = await rest(token, "POST", `/project/${project.id}/folders`, { name: "Archive" });
  const listUsers = await rest(token, "POST", `/folder/${folder.id}/requests`, {
    name: "List users",
    method: "GET",
    url: `${origin}/users`,
    params: [],
    headers: rows([["Accept", "application/json"]]),
    body_type: "none",
    body: "",
    auth_type: "",
    auth: "",
    auth_send: "",
  });
  const getUser = await rest(token, "POST", `/folder/${folder.id}/requests`, {
    name: "Get user",
    method: "GET",
    url: `${origin}/users/1`,
    params: [],
    headers: [],
    body_type: "none",
    body: "",
  });
  return {
    workspaceId: Number(workspace.id),
    projectId: Number(project.id),
    folderId: Number(folder.id),
    archiveId: Number(archive.id),
    requestId: Number(listUsers.id),
    getUserId: Number(getUser.id),
  };
}

/** An example of the seeded "List users" on the service: a 200 answer with an empty user list. */
export function seedListedExample(token, seed, origin, name = "Listed") {
  return rest(token, "POST", `/request/${seed.requestId}/examples`, {
    name,
    method: "GET",
    url: `${origin}/users`,
    response: '{"users":[]}',
    response_info: JSON.stringify({ status: 200, message: "OK", headers: {}, contentType: "application/json" }),
    status: 200,
  });
}

/** The service's copy of a request, found in its workspace's tree. */
export async function serviceRequest(token, workspaceId, requestId) {
  const tree = await rest(token, "GET", `/workspaces/${workspaceId}`);
  const walk = (folders) => {
    for (const folder of folders ?? []) {
      const found = (folder.requests ?? []).find((r) => Number(r.id) === requestId);
      if (found) return { ...found, folderId: Number(folder.id) };
      const deeper = walk(folder.children);
      if (deeper) return deeper;
    }
    return null;
  };
  const workspace = tree.workspace ?? tree;
  for (const project of workspace.projects ?? []) {
    const found = walk(project.folders);
    if (found) return found;
  }
  return null;
}

/** A project's variables as the service holds them, by name. */
export async function serviceVariables(token, workspaceId, projectId) {
  const tree = await rest(token, "GET", `/workspaces/${workspaceId}`);
  const project = (tree.workspace ?? tree).projects.find((p) => Number(p.id) === projectId);
  return Object.fromEntries((project?.environments ?? []).map((v) => [v.name, v.value]));
}

/** A loopback origin that answers every request with JSON naming its path and counting the hits. */
export async function startOrigin() {
  const hits = [];
  const server = createServer((incoming, answer) => {
    hits.push({ method: incoming.method, url: incoming.url });
    const body = JSON.stringify({ path: incoming.url, hit: hits.length, users: [{ id: 1, name: "Ada" }] });
    answer.writeHead(200, { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(body) });
    answer.end(body);
  });
  return onLoopback(server, { hits });
}

/** Starts a server on a free loopback port; gives its address and a stop, with the extras given. */
export async function onLoopback(server, extras = {}) {
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    ...extras,
    stop: () => new Promise((done) => server.close(done)),
  };
}

/** A loopback origin that records every request's method, path, content type and raw body, and answers `{"hit": n}`. */
export async function startRecordingOrigin() {
  const hits = [];
  const server = createServer((incoming, answer) => {
    const chunks = [];
    incoming.on("data", (chunk) => chunks.push(chunk));
    incoming.on("end", () => {
      hits.push({
        method: incoming.method,
        url: incoming.url,
        type: incoming.headers["content-type"] ?? "",
        body: Buffer.concat(chunks),
      });
      const body = JSON.stringify({ hit: hits.length });
      answer.writeHead(200, { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(body) });
      answer.end(body);
    });
  });
  return onLoopback(server, { hits });
}

/** Waits for the sidebar row of an item, by its name. */
export function treeRow(app, name) {
  return app.waitFor(
    `return [...document.querySelectorAll('.pm-tree-row')].some((row) => row.textContent.includes(${JSON.stringify(name)}))`,
    `the tree row ${name}`,
  );
}

/** The header's workspace switcher, for a click. */
export const SWITCHER = '[data-tour="workspace-switcher"] button';

/** The sidebar row's query for a click. */
export const rowQuery = (name) => ({ text: name });

/** Opens the seeded request from the sidebar: project, folder, then the request row. */
export async function openSeededRequest({ app, user }, origin, name = "List users") {
  await treeRow(app, "Accounts API");
  await user.click({ text: "Accounts API" });
  await treeRow(app, "Users");
  await user.click({ text: "Users" });
  await treeRow(app, name);
  await user.click({ text: name });
  await app.waitFor(
    `return document.querySelector('[aria-label="Request name"]')?.value === ${JSON.stringify(name)}`,
    `the editor of ${name}`,
  );
  await until(async () => (await urlShown(app))?.startsWith(origin), { what: `the URL of ${name}` });
}

/** The titles of the tab bar, in order. */
export const tabTitles = (app) =>
  app.js("return [...document.querySelectorAll('[data-tab-id]')].map((t) => t.textContent.trim())");

/** Waits until some tab carries the title. */
export const waitForTabTitle = (app, title) =>
  until(async () => (await tabTitles(app)).some((t) => t.includes(title)), {
    what: `a tab titled ${title}`,
    state: async () => JSON.stringify(await tabTitles(app)),
  });

let tabMarks = 0;
/** The tab of a title, marked afresh: the bar may draw its tabs anew. */
export const tabNamed = (app, title) =>
  mark(
    app,
    `tab-${++tabMarks}`,
    `return [...document.querySelectorAll('[data-tab-id]')].find((t) => t.textContent.includes(${JSON.stringify(title)}))`,
  );

/** Opens an example of the seeded "List users" from the tree, expanding the request when it is closed. */
export async function openSeededExample(ctx, origin, name) {
  const { app, user } = ctx;
  await openSeededRequest(ctx, origin);
  if (!(await app.js(`return Boolean(${rowOf(name)})`)))
    await user.click(
      await mark(app, "expand-request", `return ${rowOf("List users")}?.querySelector('[aria-label="Expand"]')`),
    );
  await treeRow(app, name);
  await user.click({ text: name });
  await app.waitFor(
    `return document.querySelector('[aria-label="Request name"]')?.value === ${JSON.stringify(name)}`,
    `the example ${name} in the editor`,
  );
}

/** The URL the request bar shows. */
export function urlShown(app) {
  return app.js(
    "const el = document.querySelector('[aria-label=\"URL\"]'); return el ? (el.value ?? el.textContent) : null",
  );
}

/** Replaces the URL in the request bar by typing, as a user does. */
export async function typeUrl({ app, user }, url) {
  await user.click({ label: "URL" });
  await user.press("ctrl+a");
  await user.type(url, { into: { label: "URL" } });
  await until(async () => (await urlShown(app)) === url, {
    what: `the URL ${url}`,
    state: async () => `shown: ${await urlShown(app)}`,
  });
}

/**
 * Marks the element that a page expression finds with a data attribute, so the pointer can be
 * aimed at it; gives the selector.
 */
export async function mark(app, name, expression) {
  await app.waitFor(
    `const el = (() => { ${expression} })(); if (!el) return false; el.setAttribute("data-e2e", ${JSON.stringify(name)}); return true;`,
    `the element ${name}`,
  );
  return { selector: `[data-e2e="${name}"]` };
}

/** The sidebar row of an item by its name, as a page expression. */
export const rowOf = (name) =>
  `[...document.querySelectorAll('.pm-tree-row')].find((row) => [...row.querySelectorAll('*')].some((el) => el.children.length === 0 && el.textContent.trim() === ${JSON.stringify(name)}))`;

/** Opens the import dialog from the toolbar, pastes a collection's text as typed keys, presses Import and waits for its success. */
export async function importPasted({ app, user }, text) {
  await user.click({ button: "Import" });
  await user.click({ text: "Paste JSON" });
  await user.click({ label: "Collection JSON" });
  // Typed in short runs, each checked, as a loaded page can fall behind a long run of keys.
  for (let at = 0; at < text.length; at += 40) {
    await user.type(text.slice(at, at + 40), { into: { label: "Collection JSON" } });
    const typed = text.slice(0, at + 40);
    await app.waitFor(
      `return document.querySelector('[aria-label="Collection JSON"]')?.value === ${JSON.stringify(typed)}`,
      "the pasted text so far",
    );
  }
  await user.click(
    await mark(
      app,
      "import-go",
      "return [...document.querySelectorAll('[role=dialog] button')].find((b) => b.textContent.trim() === 'Import')",
    ),
  );
  await app.waitForText("Collection imported");
}

/** A new member signed in through the window, with the seeded workspace shown; gives { token, seed }. */
export async function enterSeededWorkspace(ctx, origin) {
  const token = await enterAsNewMember(ctx, service.newMobile());
  const seed = await seedWorkspace(token, { origin: origin.url });
  await treeRow(ctx.app, "Accounts API");
  return { token, seed };
}

/** The text the response panel shows. */
export const responsePanelText = (app) =>
  app.js("return [...document.querySelectorAll('.pm-response-panel')].map((p) => p.innerText).join('\\n')");

/** Opens Settings › Request logs from the account menu. */
export async function openRequestLogs({ app, user }) {
  await user.click({ label: "Account" });
  await user.click({ button: "Settings" });
  await user.click(
    await mark(
      app,
      "section-logs",
      "return [...document.querySelectorAll('[role=dialog] [role=tab]')].find((t) => t.textContent === 'Request logs')",
    ),
  );
}

/** The display store's key of a tab's key ("request:7"), kept under the member of that mobile number. */
export const memberDisplayKey = (mobile, tabKey) => `member:${encodeURIComponent(mobile)}/${tabKey}`;

/** The key of a project's stored tabs, kept under the member of that mobile number. */
export const memberTabsKey = (mobile, workspaceId, projectId) =>
  `${encodeURIComponent(mobile)}@${workspaceId}:${projectId}`;

/** The owner invites a member by mobile number, and the member accepts, both through REST. */
export async function joinByInvitation({ owner, member, mobile, workspaceId }) {
  await rest(owner, "POST", `/workspace/${workspaceId}/invitations`, { mobile });
  const invitations = await rest(member, "GET", "/invitations");
  const invitation = (Array.isArray(invitations) ? invitations : (invitations.invitations ?? [])).find(
    (i) => Number(i.workspace?.id ?? i.workspace_id) === workspaceId,
  );
  if (!invitation) throw new Error(`the invitation to workspace ${workspaceId} did not reach ${mobile}`);
  await rest(member, "PATCH", `/invitations/${invitation.id}`, { status: "accepted" });
}

/** What Log out asks while a tab holds unsaved changes. */
export const LOG_OUT_QUESTION = "You have unsaved changes in one or more tabs. Save them before logging out?";

/** Logs out from the account menu, dropping the unsaved edits it asks about, onto the sign-in page. */
export async function logOutDiscarding({ app, user }) {
  await user.click({ label: "Account" });
  await user.click({ button: "Log out" });
  await app.waitForText(LOG_OUT_QUESTION);
  await user.click({ button: "Discard" });
  await app.waitForPath("/login");
}
