import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { launchBrowser, serveDist } from "./harness.mjs";
import { testBuild } from "./testBuild.mjs";

// The import dialog and the Auto Request dialog in a real engine: a collection chosen through
// the file picker and one dropped onto the drop area are read by the browser itself, and a run
// sends each request in turn through the browser transport to the page's own server.

const AREA = "[data-testid=collection-file-input] + button";

/** Drops a file with the given name and text onto the element, as a user's drag would. */
function dropFile({ selector, name, text }) {
  const target = document.querySelector(selector);
  const data = new DataTransfer();
  data.items.add(new File([text], name, { type: "application/json" }));
  for (const type of ["dragenter", "dragover", "drop"])
    target.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
}

export default async function importRunner() {
  const built = await testBuild();
  const server = await serveDist(built.root);
  const browser = await launchBrowser();
  const files = mkdtempSync(join(tmpdir(), "quvo-import-files-"));
  try {
    const page = await browser.context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await page.setViewportSize({ width: 1280, height: 800 });
    const base = server.url + "/browser-tests/pages/importRunner.html";

    await page.goto(base + "?dialog=import");
    const dialog = page.getByRole("dialog", { name: "Import collection" });
    await dialog.waitFor();
    assert.equal(await dialog.getByRole("button", { name: "Import", exact: true }).isDisabled(), true);

    const chosen = join(files, "Shop.JSON");
    writeFileSync(chosen, JSON.stringify({ info: { name: "Shop" }, item: [] }) + " ".repeat(2000));
    await page.getByTestId("collection-file-input").setInputFiles(chosen);
    await dialog.getByText("File ready to import").waitFor();
    assert.equal(await dialog.getByText("Shop.JSON").count(), 1);
    assert.equal(await dialog.getByText("2.0 KB").count(), 1);
    assert.equal(await dialog.getByRole("alert").count(), 0);
    assert.equal(await dialog.getByRole("button", { name: "Import", exact: true }).isDisabled(), false);

    await page.evaluate(dropFile, { selector: AREA, name: "dropped.json", text: "[1, 2" });
    await dialog.getByText("dropped.json").waitFor();
    assert.match(await dialog.getByRole("alert").textContent(), /JSON/);
    await page.evaluate(dropFile, { selector: AREA, name: "notes.txt", text: "{}" });
    await page.getByText("Please choose a .json file.").waitFor();
    await page.screenshot({ path: join(tmpdir(), "quvo-import-dialog.png") });

    await page.goto(base + "?dialog=run");
    const runner = page.getByRole("dialog", { name: "Auto Request" });
    await runner.getByText("0/3 completed").waitFor();
    await runner.getByRole("button", { name: "Run all" }).click();
    await page.getByText("Auto request run finished").waitFor();
    const rows = await runner
      .getByRole("list", { name: "Requests" })
      .getByRole("listitem")
      .evaluateAll((items) => items.map((item) => item.getAttribute("data-status")));
    assert.deepEqual(rows, ["success", "error", "success"]);
    await runner.getByText("Missing URL").waitFor();
    // No service is behind this page, so each example save fails and says so; the run went on.
    assert.equal(await runner.getByText("Response received but example save failed").count(), 2);
    await runner.getByText("3/3 completed").waitFor();
    await page.screenshot({ path: join(tmpdir(), "quvo-auto-request-dialog.png") });
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    await server.close();
    rmSync(files, { recursive: true, force: true });
  }
}
