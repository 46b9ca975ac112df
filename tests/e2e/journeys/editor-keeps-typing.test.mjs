// What a member types in the request editor stays what they typed. A new URL typed over one that
// ends in a reference, the pointer resting where the click left it past the text, goes into the
// URL and is sent; the variable on the service is untouched. A JSON body taken to another body
// type and back is the same text, and those are the bytes the origin receives.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  openSeededRequest,
  rest,
  seedWorkspace,
  serviceVariables,
  startRecordingOrigin,
  typeUrl,
  urlShown,
} from "./workspace.mjs";

const BODY = '{"n": 1, "arr": [1, 2], "o": {"k": true}}';
// What is sent for it: compacted, every value as it was written.
const SENT = '{"n":1,"arr":[1,2],"o":{"k":true}}';

/** The JSON body as the editor draws it (one short line). */
const bodyShown = (app) =>
  app.js(
    "const lines = document.querySelector('.pm-body-editor .view-lines'); return lines ? lines.innerText.replace(/\\u00a0/g, ' ') : null",
  );

const toasts = (app) =>
  app.js("return [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent).join(' | ')");

journey(
  "a URL typed over a reference goes into the URL, and a JSON body comes back from another body type as it was",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startRecordingOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      await rest(token, "POST", `/project/${seed.projectId}/environments`, { name: "id", value: "7" });
      await rest(token, "POST", `/folder/${seed.folderId}/requests`, {
        name: "Create user",
        method: "POST",
        url: `${origin.url}/users`,
        params: [],
        headers: [],
        body_type: "json",
        body: BODY,
      });
      await openSeededRequest(ctx, origin.url, "Create user");

      // The URL ends in a reference; the click lands past its text (the middle of a wide bar),
      // and the pointer stays there while the member selects all and types a new address.
      await typeUrl(ctx, "{{origin}}/users/{{id}}");
      await user.click({ label: "URL" });
      await user.press("ctrl+a");
      await app.waitFor(
        "const el = document.querySelector('[aria-label=\"URL\"]'); return el === document.activeElement && el.selectionStart === 0 && el.selectionEnd === el.value.length",
        "the whole URL selected",
      );
      const typed = `${origin.url}/typed/path/for/the/new/user`;
      await user.type(typed);
      await user.press("Return");
      const sent = await until(() => origin.hits.find((hit) => hit.url === "/typed/path/for/the/new/user"), {
        what: "the typed URL sent to the origin",
        state: async () =>
          `URL: ${await urlShown(app)}; hits: ${JSON.stringify(origin.hits.map((h) => h.url))}; toasts: ${await toasts(app)}`,
      });
      assert.equal(sent.method, "POST");
      assert.equal(await urlShown(app), typed);
      assert.deepEqual(await serviceVariables(token, seed.workspaceId, seed.projectId), {
        origin: origin.url,
        id: "7",
      });
      assert.doesNotMatch(await toasts(app), /Variable saved/);
      assert.equal(
        await app.js("return document.querySelector('[data-env-editor]') === null"),
        true,
        "no variable editor is left open",
      );

      // Away to each other body type and back: the JSON text is the same, and so is what is sent.
      await user.click({ selector: '[role="tab"][id$="-tab-body"]' });
      await until(async () => (await bodyShown(app)) === BODY, {
        what: "the JSON body in the editor",
        state: async () => `shown: ${await bodyShown(app)}`,
      });
      for (const away of ["none", "x-www-form-urlencoded", "multipart/form-data"]) {
        for (const type of [away, "JSON"]) {
          await user.click({ button: type });
          await app.waitFor(
            `return [...document.querySelectorAll('.pm-body-editor [data-selected=\"true\"]')].some((b) => b.textContent.trim() === ${JSON.stringify(type)})`,
            `the body type ${type} chosen`,
          );
        }
        const before = origin.hits.length;
        await user.click({ button: "Send" });
        const post = await until(() => origin.hits[before], { what: `the send after ${away}` });
        assert.equal(post.body.toString("utf8"), SENT, `the bytes sent after ${away}`);
        await until(async () => (await bodyShown(app)) === BODY, {
          what: `the JSON body as it was after ${away}`,
          state: async () => `shown: ${await bodyShown(app)}`,
        });
        // The answer is in before the next change, so the bar shows Send again.
        await app.waitFor(
          `return [...document.querySelectorAll("button")].some((b) => b.textContent.trim() === "Send" && !b.disabled)`,
          "Send ready again",
        );
      }
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
