// A member sends a request whose answer is several megabytes of JSON full of escapes, accents
// and emoji: the answer takes the road of large answers into the page, and what the response
// panel shows is the answer as sent, from its first lines to the note at the end of its view.
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { journey, service, until } from "../harness.mjs";
import { enterAsNewMember, openSeededRequest, seedWorkspace } from "./workspace.mjs";

const NOTE = 'quote " slash \\ tab \t é 中 😀 end';

function largeBody() {
  const items = [];
  for (let id = 0; items.length < 40_000; id++)
    items.push({ id, note: NOTE, tags: ["a", String(id % 7)], ok: id % 2 === 0 });
  return JSON.stringify(items);
}

const shownLines = (app) =>
  app.js(
    `return [...document.querySelectorAll('.pm-response-panel .pm-code-editor .view-line')]
       .map((line) => ({ top: parseFloat(line.style.top), text: line.textContent.replace(/\\u00a0/g, ' ') }))
       .sort((a, b) => a.top - b.top).map((line) => line.text)`,
  );

journey(
  "a large JSON answer is shown as it was sent",
  async (ctx) => {
    const { app, user } = ctx;
    const body = largeBody();
    const bytes = Buffer.from(body);
    const server = createServer((_, answer) => {
      answer.writeHead(200, { "Content-Type": "application/json", "Content-Length": bytes.length });
      answer.end(bytes);
    });
    await new Promise((done) => server.listen(0, "127.0.0.1", done));
    const origin = `http://127.0.0.1:${server.address().port}`;
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      await seedWorkspace(token, { origin });
      await openSeededRequest(ctx, origin);
      await user.click({ button: "Send" });

      // The first item, printed two spaces deep, with its text exactly as the origin wrote it.
      const printed = JSON.stringify(JSON.parse(body)[0], null, 2)
        .split("\n")
        .map((line) => "  " + line);
      const first = await until(
        async () => {
          const lines = await shownLines(app);
          return lines[0] === "[" && lines.length > printed.length && lines;
        },
        { timeout: 60_000, what: "the answer's first lines" },
      );
      assert.deepEqual(first.slice(1, printed.length), printed.slice(0, -1));

      // The view ends with the note of what it leaves out, counted on the whole body.
      const megabytes = (body.length / (1024 * 1024)).toFixed(2);
      await user.click({ selector: ".pm-response-panel .pm-code-editor .view-line" });
      // The view fills in parts: the end is pressed again until the last part is in.
      await until(
        async () => {
          await user.press("ctrl+End");
          const lines = await shownLines(app);
          return lines.some((line) => line.includes(`the rest of this ${megabytes} MB body is not shown here`));
        },
        { timeout: 60_000, every: 1000, what: `the note of a ${megabytes} MB body at the end of the view` },
      );
    } finally {
      await new Promise((done) => server.close(done));
    }
  },
  { timeout: 180_000 },
);
