// The toolbar's "Generate docs" opens the documentation export for the active workspace; the
// member picks the project, steps through the export and saves the page: a dismissed dialog
// keeps the preview, a chosen path gets the standalone page (its data block holds the project,
// a credential header's secret never reaches it), and the same again through the real GTK save
// dialog. "Back to Workspace" comes home.
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { journey, service, until } from "../harness.mjs";
import { enterAsNewMember, rest, seedWorkspace, startOrigin, treeRow } from "./workspace.mjs";

const SECRET = "s3cr3t-journey-token";

/** The page's data block, read back as the page's own script reads it. */
function docsData(html) {
  const found = /<script type="application\/json" id="quvo-docs-data"[^>]*>([\s\S]*?)<\/script>/.exec(html);
  assert.ok(found, "the saved page carries its data block");
  return JSON.parse(found[1]);
}

/** From the project picker to the preview, with the seeded project picked. */
async function stepToPreview({ app, user }) {
  await app.waitForText("Select the project you want to export as API documentation.");
  await user.click({ text: "Accounts API" });
  await user.click({ button: "Next" });
  await app.waitForText("Personalize the look and feel of your exported documentation.");
  await user.click({ button: "Next" });
  await app.waitForText("A file dialog will open to choose where to save your document.");
}

function checkSavedPage(path, origin) {
  const html = readFileSync(path, "utf8");
  const data = docsData(html);
  assert.equal(data.title, "Accounts API");
  assert.deepEqual(
    data.sections.map((s) => [s.groupName, s.endpoints.map((e) => e.summary)]),
    [["Users", ["List users", "Get user", "Whoami"]]],
  );
  assert.equal(data.sections[0].endpoints[0].path, `${origin}/users`);
  assert.deepEqual(data.envVars, { origin });
  const authorization = data.sections[0].endpoints[2].parameters.find((p) => p.name === "Authorization");
  assert.match(authorization.desc, /^Bearer •+$/);
  assert.ok(!html.includes(SECRET), "the credential's secret is not in the page");
}

journey(
  "Generate docs saves the active project's page through the save dialog, then Back to Workspace",
  async (ctx) => {
    const { app, user } = ctx;
    const origin = await startOrigin();
    // The program writes only inside its write scopes: the member's home is one.
    const out = mkdtempSync(join(ctx.desktop.dirs.home, "docs-"));
    try {
      const token = await enterAsNewMember(ctx, service.newMobile());
      const seed = await seedWorkspace(token, { origin: origin.url });
      await rest(token, "POST", `/folder/${seed.folderId}/requests`, {
        name: "Whoami",
        method: "GET",
        url: `${origin.url}/me`,
        params: [],
        headers: [{ key: "Authorization", value: `Bearer ${SECRET}`, disabled: false }],
        body_type: "none",
        body: "",
      });
      await treeRow(app, "Accounts API");

      await user.click({ button: "Generate docs" });
      await app.waitForPath("/export-docs");
      assert.equal(
        await app.js("return new URLSearchParams(location.search).get('workspace')"),
        String(seed.workspaceId),
      );
      await stepToPreview(ctx);

      // Dismissed: nothing written, the preview stays, no message.
      await user.click({ button: "Generate Document" });
      const asked = await until(() => app.dialogsAsked()[0], { what: "the save dialog" });
      assert.equal(asked.kind, "save");
      assert.equal(asked.args.defaultPath, "accounts-api-docs.html");
      assert.deepEqual(asked.args.filters, [{ name: "HTML", extensions: ["html"] }]);
      await app.waitFor(
        "return [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Generate Document' && !b.disabled)",
        "the button ready again",
      );
      assert.equal(
        await app.js(
          "return document.body.innerText.includes('Document Fully Generated') || document.body.innerText.includes('Failed to export document')",
        ),
        false,
      );

      // A path chosen: the page is written there and the done view names it.
      const first = join(out, "accounts api docs.html");
      await app.answerDialogs(first);
      await user.click({ button: "Generate Document" });
      await app.waitForText("Document Fully Generated");
      await app.waitForText(first);
      checkSavedPage(first, origin.url);

      // Once more through the real GTK save dialog: the name typed into it, Enter.
      await user.click({ button: "Export Another" });
      await app.nativeDialogs();
      await stepToPreview(ctx);
      await user.click({ button: "Generate Document" });
      const dialog = await app.otherWindow("Save File");
      const second = join(out, "typed-in-dialog.html");
      await user.inWindow(dialog, { keys: ["ctrl+a"] });
      await user.inWindow(dialog, { type: second, keys: ["Return"] });
      await app.waitForText("Document Fully Generated");
      await app.waitForText(second);
      assert.ok(existsSync(second), "the real dialog's choice was written");
      checkSavedPage(second, origin.url);

      await user.click({ button: "Back to Workspace" });
      await app.waitForPath("/");
      await treeRow(app, "Accounts API");
      assert.equal(
        await app.js("return new URLSearchParams(location.search).get('workspace')"),
        String(seed.workspaceId),
      );
    } finally {
      rmSync(out, { recursive: true, force: true });
      await origin.stop();
    }
  },
  { timeout: 180_000 },
);
