// The URL input of a request reaches the project's variables on the service: the editor that
// opens over a hovered reference saves a new value, and a reference to a missing variable typed
// into the URL offers to add it, and adds it.
import assert from "node:assert/strict";
import { journey, service, until } from "../harness.mjs";
import {
  enterAsNewMember,
  mark,
  openSeededRequest,
  seedWorkspace,
  serviceVariables,
  startOrigin,
  typeUrl,
  urlShown,
} from "./workspace.mjs";

journey(
  "a variable is saved from the URL's hover editor and a missing one is added from the URL",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      await openSeededRequest(ctx, origin.url);
      await typeUrl(ctx, "{{origin}}/users");

      // Resting the pointer on the reference opens its editor with the stored value.
      await user.hover({ label: "URL" }, { aim: { selector: '[data-env-name="origin"]' } });
      await app.waitFor(
        `return document.querySelector('[aria-label="Value of {{origin}}"]')?.value === ${JSON.stringify(origin.url)}`,
        "the editor of {{origin}}",
      );
      // The editor takes the keys once the member clicks into it.
      await user.click({ label: "Value of {{origin}}" });
      await user.press("ctrl+a");
      await user.type(`${origin.url}/v2`, { into: { label: "Value of {{origin}}" } });
      await user.click(await mark(app, "editor-save", "return document.querySelector('[data-env-editor] button')"));
      await app.waitForText("Variable saved");
      await until(
        async () => (await serviceVariables(token, seed.workspaceId, seed.projectId)).origin === `${origin.url}/v2`,
        {
          what: "the new value on the service",
          state: async () => JSON.stringify(await serviceVariables(token, seed.workspaceId, seed.projectId)),
        },
      );

      // A reference to a variable the project lacks, typed at the end of the URL.
      await user.click({ label: "URL" });
      await user.press("End");
      await user.type("?q={{newname");
      await app.waitFor(
        "return document.querySelector('[data-env-add-row]')?.textContent === 'Add new variablenewnameSave'",
        "the add row for newname",
      );
      await user.press("Return");
      await app.waitFor(
        "return document.activeElement?.getAttribute('aria-label') === 'Value for {{newname}}'",
        "the focus in the add row's value",
      );
      await user.type("fresh");
      await user.press("Return");
      await app.waitForText('Variable "newname" added');
      await until(async () => (await urlShown(app)) === "{{origin}}/users?q={{newname}}", {
        what: "the finished reference in the URL",
        state: async () => `shown: ${await urlShown(app)}`,
      });
      assert.deepEqual(await serviceVariables(token, seed.workspaceId, seed.projectId), {
        origin: `${origin.url}/v2`,
        newname: "fresh",
      });
      // Both now read as defined in the URL.
      await app.waitFor(
        "return ['origin', 'newname'].every((name) => document.querySelector(`[data-env-name=\"${name}\"]`)?.classList.contains('pm-env-ref-ok'))",
        "both references coloured as defined",
      );
    } finally {
      await origin.stop();
    }
  },
  { timeout: 150_000 },
);
