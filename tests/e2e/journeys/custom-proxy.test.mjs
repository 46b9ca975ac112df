// A custom proxy set in the default build: Confirm tests it with a GET of the build's public
// test address through the proxy as typed, and stores it only when the answer came through. The
// public host is played here by a loopback origin with a certificate of a test authority that
// this run's namespace trusts, behind a proxy of the journey's own that asks for a password.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { createServer as createHttpServer } from "node:http";
import { createServer as createHttpsServer } from "node:https";
import { connect } from "node:net";
import { join } from "node:path";
import { after, before } from "node:test";
import { journey } from "../harness.mjs";
import { enterAsNewMember, mark } from "./workspace.mjs";

const settings = JSON.parse(readFileSync(join(process.env.QUVO_E2E_BUILD ?? "build", "build_settings.json"), "utf8"));
const testUrl = settings.PROXY_TEST_URL ?? "";
const testHost = testUrl ? new URL(testUrl).hostname : "";
const SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt";
const PROXY_USER = "quvo";
const PROXY_PASSWORD = "s3cret";

let origin;
let proxy;
let bundleMounted = false;
const originHits = [];
const connects = [];

/** A test authority and a certificate for the test host, made now in `dir`. */
function testCertificate(dir) {
  const openssl = (...args) => execFileSync("openssl", args, { stdio: ["ignore", "ignore", "pipe"] });
  const file = (name) => join(dir, name);
  openssl(
    "req",
    "-x509",
    "-newkey",
    "rsa:2048",
    "-nodes",
    "-days",
    "1",
    "-subj",
    "/CN=Quvo proxy test CA",
    "-keyout",
    file("ca.key"),
    "-out",
    file("ca.pem"),
  );
  openssl(
    "req",
    "-newkey",
    "rsa:2048",
    "-nodes",
    "-subj",
    `/CN=${testHost}`,
    "-keyout",
    file("host.key"),
    "-out",
    file("host.csr"),
  );
  writeFileSync(file("san.ext"), `subjectAltName=DNS:${testHost}\n`);
  openssl(
    "x509",
    "-req",
    "-in",
    file("host.csr"),
    "-CA",
    file("ca.pem"),
    "-CAkey",
    file("ca.key"),
    "-CAcreateserial",
    "-days",
    "1",
    "-extfile",
    file("san.ext"),
    "-out",
    file("host.pem"),
  );
  return {
    ca: readFileSync(file("ca.pem")),
    key: readFileSync(file("host.key")),
    cert: readFileSync(file("host.pem")),
  };
}

const listen = (server) => new Promise((done) => server.listen(0, "127.0.0.1", () => done(server.address().port)));

/** A proxy that tunnels to the test host (played by the origin) for the right password only. */
function startProxy(originPort) {
  const expected = "Basic " + Buffer.from(`${PROXY_USER}:${PROXY_PASSWORD}`).toString("base64");
  const server = createHttpServer((_request, answer) => answer.writeHead(405).end());
  server.on("connect", (request, socket, head) => {
    connects.push(request.url);
    socket.on("error", () => socket.destroy());
    if (request.headers["proxy-authorization"] !== expected) {
      socket.end(
        'HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm="test"\r\nContent-Length: 0\r\n\r\n',
      );
      return;
    }
    if (request.url !== `${testHost}:443`) {
      socket.end("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n");
      return;
    }
    const upstream = connect(originPort, "127.0.0.1", () => {
      socket.write("HTTP/1.1 200 Connection Established\r\n\r\n");
      upstream.write(head);
      upstream.pipe(socket);
      socket.pipe(upstream);
    });
    upstream.on("error", () => socket.destroy());
  });
  return server;
}

before(async () => {
  if (!testHost) return; // the journey then fails in the window, where the user reads why
  const dir = mkdtempSync(join(process.env.QUVO_E2E_WORK ?? "/tmp", "custom-proxy-"));
  const { ca, key, cert } = testCertificate(dir);
  // The run's namespace has a mount table of its own: the test authority is trusted here only.
  writeFileSync(join(dir, "bundle.pem"), Buffer.concat([readFileSync(SYSTEM_BUNDLE), Buffer.from("\n"), ca]));
  execFileSync("mount", ["--bind", join(dir, "bundle.pem"), SYSTEM_BUNDLE]);
  bundleMounted = true;
  origin = createHttpsServer({ key, cert }, (request, answer) => {
    originHits.push({ method: request.method, url: request.url, host: request.headers.host });
    answer.writeHead(200, { "Content-Type": "text/html" }).end("<!doctype html><title>test host</title>");
  });
  proxy = startProxy(await listen(origin));
  await listen(proxy);
});

after(async () => {
  if (bundleMounted) execFileSync("umount", [SYSTEM_BUNDLE]);
  await Promise.all([origin, proxy].filter(Boolean).map((server) => new Promise((done) => server.close(done))));
});

/** Opens Settings › Network from the account menu. */
async function openNetworkSettings({ app, user }) {
  await user.click({ label: "Account" });
  await user.click({ button: "Settings" });
  await user.click(
    await mark(
      app,
      "section-network",
      "return [...document.querySelectorAll('[role=dialog] [role=tab]')].find((t) => t.textContent === 'Network')",
    ),
  );
  await app.waitFor(
    "return !!document.querySelector('[aria-label=\"Custom proxy URL for requests\"]')",
    "the custom proxy form",
  );
}

async function reopenNetworkSettings(ctx) {
  await ctx.user.press("Escape");
  await ctx.app.waitFor("return !document.querySelector('[role=dialog]')", "the settings dialog closed");
  await openNetworkSettings(ctx);
}

// The form's status line: the last outcome, or which proxy is active.
const STATUS = "document.querySelector('[role=dialog] p[role=status]')";
const proxyStatus = (app) => app.js(`return ${STATUS}?.textContent ?? null`);

async function typeInto({ user }, label, text) {
  await user.click({ label });
  await user.press("ctrl+a", "BackSpace");
  await user.type(text, { into: { label } });
}

/** Confirm, then the status line once the test has ended. */
async function confirmProxy({ app, user }) {
  await user.click({ button: "Confirm" });
  return app.waitFor(
    `const status = ${STATUS}; return status?.dataset.ok ? status.textContent : null`,
    "the proxy test's outcome",
    40_000,
  );
}

journey(
  "a custom proxy is tested against the build's test host and stored only when it lets the test through",
  async (ctx) => {
    const { app } = ctx;
    await enterAsNewMember(ctx, ctx.service.newMobile());
    await openNetworkSettings(ctx);
    const description = await app.js("return document.querySelector('[role=dialog]').innerText");
    assert.ok(
      description.includes(`Confirm to test via ${testHost}.`),
      `the form names the test host ${JSON.stringify(testHost)}; it reads: ${description}`,
    );

    const proxyUrl = `http://127.0.0.1:${proxy.address().port}`;
    await typeInto(ctx, "Custom proxy URL for requests", proxyUrl);
    await typeInto(ctx, "Custom proxy username", PROXY_USER);
    await typeInto(ctx, "Custom proxy password", "wrong");
    assert.equal(await confirmProxy(ctx), "Proxy authentication failed. Check username and password.");
    assert.deepEqual(originHits, [], "nothing reached the test host");
    // Nothing was stored: the dialog opened again has no active proxy and empty fields.
    await reopenNetworkSettings(ctx);
    assert.equal(await proxyStatus(app), "No custom proxy confirmed yet.");

    await typeInto(ctx, "Custom proxy URL for requests", proxyUrl);
    await typeInto(ctx, "Custom proxy username", PROXY_USER);
    await typeInto(ctx, "Custom proxy password", PROXY_PASSWORD);
    assert.equal(await confirmProxy(ctx), `Connected. ${testHost} responded with HTTP 200.`);
    assert.deepEqual(connects.slice(-1), [`${testHost}:443`]);
    assert.deepEqual(originHits, [{ method: "GET", url: "/", host: testHost }]);

    // Stored: the dialog opened again shows the confirmed proxy as the active one.
    await reopenNetworkSettings(ctx);
    assert.equal(await proxyStatus(app), `Active: ${proxyUrl}`);
  },
  { timeout: 150_000 },
);
