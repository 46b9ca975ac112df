// A multipart file part from the real window: a send before a file is chosen stops with its
// message, the file is chosen through Browse in the request's Body (the open dialog answered by
// the probe's stand-in), and the native engine uploads the file's exact bytes to a loopback
// origin that records the raw request.
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { join } from "node:path";
import { journey, service, until } from "../harness.mjs";
import { enterAsNewMember, openSeededRequest, rest, seedWorkspace } from "./workspace.mjs";

// Records every POST's content type and raw body.
async function startRecordingOrigin() {
  const posts = [];
  const server = createServer((incoming, answer) => {
    const chunks = [];
    incoming.on("data", (chunk) => chunks.push(chunk));
    incoming.on("end", () => {
      if (incoming.method === "POST")
        posts.push({ type: incoming.headers["content-type"] ?? "", body: Buffer.concat(chunks) });
      const body = '{"received":true}';
      answer.writeHead(200, { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(body) });
      answer.end(body);
    });
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    url: `http://127.0.0.1:${server.address().port}`,
    posts,
    stop: () => new Promise((done) => server.close(done)),
  };
}

const field = (order, key, value, type) => ({ key, value, type, disabled: false, order, status: 1 });

journey(
  "a file chosen with Browse reaches the origin whole in a multipart send",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startRecordingOrigin();
    const dir = mkdtempSync(join(process.env.QUVO_E2E_WORK, "upload-"));
    // Bytes a text path would mangle: a NUL, high bytes, a CR LF and a boundary-like line.
    const bytes = Buffer.concat([
      Buffer.from("head\0\xff\xfe\r\n--x\r\n", "latin1"),
      Buffer.alloc(3000, "q"),
      Buffer.from("tail"),
    ]);
    const upload = join(dir, "report 1.bin");
    writeFileSync(upload, bytes);
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      await rest(token, "POST", `/folder/${seed.folderId}/requests`, {
        name: "Upload",
        method: "POST",
        url: `${origin.url}/upload`,
        params: [],
        headers: [],
        body_type: "multipart_form",
        body: [field(1, "note", "hello", "text"), field(2, "doc", "", "file")],
      });
      await openSeededRequest(ctx, origin.url, "Upload");
      await user.click({ selector: '[role="tab"][id$="-tab-body"]' });
      await app.waitFor(
        `return [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === "Browse")`,
        "the Browse button",
      );

      // No file chosen yet: the send stops with the message and nothing is sent.
      await user.click({ button: "Send" });
      await app.waitForText(
        'Cannot send file "doc": click Browse and select the file on your computer (only the file name is stored on the server).',
      );
      assert.equal(origin.posts.length, 0);

      await app.answerDialogs(upload);
      await user.click({ button: "Browse" });
      await app.waitFor(
        `return document.querySelector('input[aria-label="file name"]')?.value === "report 1.bin"`,
        "the chosen file's name",
      );

      await user.click({ button: "Send" });
      const post = await until(() => origin.posts[0], { what: "the upload at the origin" });
      await app.waitForText('"received"', 45_000);

      assert.match(post.type, /^multipart\/form-data; boundary=/);
      const boundary = post.type.slice(post.type.indexOf("=") + 1);
      const body = post.body;
      const filePart = Buffer.from(
        `--${boundary}\r\nContent-Disposition: form-data; name="doc"; filename="report 1.bin"`,
      );
      const at = body.indexOf(filePart);
      assert.notEqual(at, -1, body.subarray(0, 400).toString("latin1"));
      const dataAt = body.indexOf("\r\n\r\n", at) + 4;
      assert.ok(body.subarray(dataAt, dataAt + bytes.length).equals(bytes), "the file's bytes did not arrive whole");
      assert.equal(
        body.subarray(dataAt + bytes.length, dataAt + bytes.length + 4 + boundary.length).toString("latin1"),
        `\r\n--${boundary}`,
      );
      assert.ok(body.includes('name="note"\r\n\r\nhello\r\n'), body.subarray(0, 400).toString("latin1"));
    } finally {
      await origin.stop();
      rmSync(dir, { recursive: true, force: true });
    }
  },
  { timeout: 150_000 },
);
