// What a request sends is what its editor shows, checked on the bytes a loopback origin records:
// a stored URL's query without stored rows is sent; a URL retyped without its query sends none
// (and the Code tab and Save agree); file rows of a body that is not sent never block a send;
// Auto Request sends a stored query as Send does.
import assert from "node:assert/strict";
import { journey, until } from "../harness.mjs";
import {
  enterSeededWorkspace,
  mark,
  openSeededRequest,
  responsePanelText,
  rest,
  serviceRequest,
  startRecordingOrigin,
  typeUrl,
} from "./workspace.mjs";

const BLOCKED = 'Cannot send file "avatar"';

/** Presses Send and gives what the origin received, or the message that stopped the send. */
async function send({ app, user }, origin) {
  const before = origin.hits.length;
  await user.click({ button: "Send" });
  return until(
    async () => {
      if (origin.hits.length > before) return origin.hits[before];
      const panel = await responsePanelText(app);
      return panel.includes(BLOCKED) && { blocked: panel.slice(panel.indexOf(BLOCKED), panel.indexOf(BLOCKED) + 60) };
    },
    { what: "the send to reach the origin or stop" },
  );
}

const codeSample = (app) =>
  app.js("return document.querySelector('.pm-code-sample .view-lines')?.innerText.replace(/\\u00a0/g, ' ') ?? ''");

journey(
  "the origin gets the query and body the editor shows",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startRecordingOrigin();
    // Each case runs on; what went wrong is named together at the end.
    const faults = [];
    const check = async (name, body) => {
      try {
        await body();
      } catch (error) {
        faults.push(`${name}: ${error.message}`);
      }
    };
    try {
      const { token, seed } = await enterSeededWorkspace(ctx, origin);
      await rest(token, "POST", `/folder/${seed.folderId}/requests`, {
        name: "Search",
        method: "GET",
        url: `${origin.url}/search?page=2&q=a%26b`,
        params: [],
        body_type: "none",
        body: "",
      });
      await rest(token, "POST", `/folder/${seed.folderId}/requests`, {
        name: "Avatar",
        method: "GET",
        url: `${origin.url}/avatar`,
        params: [],
        body_type: "multipart_form",
        body: [{ key: "avatar", value: "", type: "file", disabled: false, order: 1, status: 1 }],
      });

      await check("a stored query without rows", async () => {
        await openSeededRequest(ctx, origin.url, "Search");
        const hit = await send(ctx, origin);
        assert.equal(hit.url, "/search?page=2&q=a%26b");
      });

      await check("a URL retyped without its query", async () => {
        await openSeededRequest(ctx, origin.url, "List users");
        await typeUrl(ctx, "{{origin}}/users?page=2");
        await typeUrl(ctx, "{{origin}}/accounts");
        const hit = await send(ctx, origin);
        assert.equal(hit.url, "/accounts");
        await user.click({ selector: '[role="tab"][id$="-tab-code"]' });
        const sample = await until(
          async () => {
            const text = await codeSample(app);
            return text.includes("curl") && text;
          },
          { what: "the Code tab's sample" },
        );
        assert.ok(sample.includes(`'${origin.url}/accounts'`), sample);
        await user.click({ button: "Save" });
        const saved = await until(
          async () => {
            const request = await serviceRequest(token, seed.workspaceId, seed.requestId);
            return request?.url === "{{origin}}/accounts" && request;
          },
          { what: "the saved URL on the service" },
        );
        const params = typeof saved.params === "string" ? JSON.parse(saved.params || "[]") : (saved.params ?? []);
        assert.deepEqual(params, []);
      });

      await check("file rows of a body that is not sent", async () => {
        await openSeededRequest(ctx, origin.url, "Avatar");
        const get = await send(ctx, origin);
        assert.deepEqual(
          { method: get.method, url: get.url, body: get.body.toString("latin1") },
          { method: "GET", url: "/avatar", body: "" },
          JSON.stringify(get),
        );

        await user.click({ selector: ".pm-method-trigger" });
        await user.click(
          await mark(
            app,
            "method-post",
            "return [...document.querySelectorAll('[role=menuitem]')].find((item) => item.textContent.trim() === 'POST')",
          ),
        );
        await app.waitFor(
          "return document.querySelector('.pm-method-trigger')?.textContent.includes('POST')",
          "the method POST",
        );
        await user.click({ selector: '[role="tab"][id$="-tab-body"]' });
        for (const [bodyType, content] of [
          ["JSON", /^(application\/json)?$/],
          ["none", /^$/],
        ]) {
          await user.click({ button: bodyType });
          await app.waitFor(
            `return [...document.querySelectorAll('[aria-label="Body type"] [aria-pressed="true"], [aria-label="Body type"] [data-selected]')].some((b) => b.textContent.trim() === ${JSON.stringify(bodyType)})`,
            `the body type ${bodyType}`,
          );
          const post = await send(ctx, origin);
          assert.equal(post.method, "POST", `${bodyType}: ${JSON.stringify(post)}`);
          assert.match(post.type, content, `${bodyType}: ${JSON.stringify(post)}`);
        }
      });
      await check("Auto Request of a stored query without rows", async () => {
        const before = origin.hits.length;
        await user.click({ label: "Auto request all endpoints" });
        await app.waitForText("Run project endpoints");
        await user.click({ button: "Run all" });
        const run = await until(() => origin.hits.length >= before + 4 && origin.hits.slice(before), {
          what: "the run to send the project's four requests",
        });
        const search = run.find((hit) => hit.url.startsWith("/search"));
        assert.equal(search?.url, "/search?page=2&q=a%26b", JSON.stringify(run.map((hit) => hit.url)));
      });
      assert.deepEqual(faults, []);
    } finally {
      await origin.stop();
    }
  },
  { timeout: 180_000 },
);
