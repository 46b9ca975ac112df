import assert from "node:assert/strict";
import { afterNextFrame, launchBrowser, serveDist } from "./harness.mjs";
import { testBuild } from "./testBuild.mjs";

// The request bar and editor in a real engine: Enter and the sub-tab keys, the focus order of
// the bar, the file fields of a multipart body with the open dialog faked (and with no shell at
// all), and the JSON body's buttons and editor shortcuts.

const draft = (page) => page.evaluate(() => window.__draft);
const focusedName = (page) =>
  page.evaluate(() => {
    const el = document.activeElement;
    return el?.getAttribute("aria-label") || el?.textContent?.trim() || el?.tagName;
  });

async function openPage(browser, url) {
  const page = await browser.context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.goto(url);
  await page.getByLabel("Request name").waitFor();
  return { page, errors };
}

export default async function requestEditor() {
  const built = await testBuild();
  const server = await serveDist(built.root);
  const browser = await launchBrowser();
  const pageUrl = server.url + "/browser-tests/pages/requestEditor.html";
  try {
    const { page, errors } = await openPage(browser, pageUrl);

    // The bar's focus order, then the active sub-tab; arrows, Home and End move between tabs.
    await page.getByLabel("Request name").focus();
    const order = [];
    for (let i = 0; i < 5; i++) {
      await page.keyboard.press("Tab");
      order.push(await focusedName(page));
    }
    assert.deepEqual(order, ["POST, HTTP Method", "URL", "Send", "Save", "Params1"]);
    await page.keyboard.press("ArrowRight");
    assert.equal(await focusedName(page), "Authorization");
    await page.keyboard.press("End");
    assert.equal(await focusedName(page), "Code");
    await page.keyboard.press("ArrowRight");
    assert.equal(await focusedName(page), "Params1");
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("ArrowLeft");
    assert.equal(await focusedName(page), "Body1");
    assert.equal(await page.getByRole("tab", { name: /^Body/ }).getAttribute("aria-selected"), "true");

    // Enter in the URL sends; the method menu sets the method by keyboard.
    await page.getByLabel("URL").focus();
    await page.keyboard.press("Enter");
    assert.equal(await page.evaluate(() => window.__sends), 1);
    await page.getByRole("button", { name: "HTTP Method" }).press("Enter");
    await page.getByRole("menu", { name: "HTTP Method" }).waitFor();
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Enter");
    assert.equal((await draft(page)).method, "PUT");

    // Multipart: the file field shows "file" until Browse picks one; a dismissed dialog or
    // several paths change nothing.
    await page.getByRole("tab", { name: /^Body/ }).click();
    const fileName = page.getByLabel("file name");
    assert.equal(await fileName.inputValue(), "file");
    await page.evaluate(
      () => (window.__dialogAnswers = [null, ["/a/one.txt", "/a/two.txt"], "/srv/data/report 1.pdf"]),
    );
    for (let i = 0; i < 2; i++) {
      await page.getByRole("button", { name: "Browse" }).click();
      await page.waitForFunction((n) => window.__dialogCalls.length === n, i + 1);
    }
    assert.equal(await fileName.inputValue(), "file");
    await page.getByRole("button", { name: "Browse" }).click();
    await page.waitForFunction(() => window.__draft.bodyFields[1].filePath === "/srv/data/report 1.pdf");
    assert.equal(await fileName.inputValue(), "report 1.pdf");
    assert.deepEqual((await page.evaluate(() => window.__dialogCalls))[0], { multiple: false, directory: false });
    // Back to text: the path goes, the value input returns.
    await page.getByRole("button", { name: "Field type" }).nth(1).click();
    await page.getByRole("option", { name: "Text" }).click();
    const field = (await draft(page)).bodyFields[1];
    assert.equal(field.fieldType, "text");
    assert.equal(field.filePath, undefined);
    assert.equal(await page.getByLabel("value", { exact: true }).count(), 2);

    // JSON: rebuilt from the fields; Convert reports what it cannot repair; Beautify and the
    // editor's own shortcuts (format, send) act on the body.
    await page
      .getByRole("radio", { name: "JSON" })
      .or(page.getByRole("button", { name: "JSON", exact: true }))
      .click();
    await page.locator(".monaco-editor .view-lines").waitFor();
    assert.equal((await draft(page)).body, '{"note":"hello","doc":"report 1.pdf"}');
    await page.getByRole("button", { name: "Beautify" }).click();
    assert.equal((await draft(page)).body, '{\n  "note": "hello",\n  "doc": "report 1.pdf"\n}');
    // (The editor closes brackets as they are typed, so texts are set as the draft's.)
    const setBody = (text) => page.evaluate((body) => window.__change({ body }), text);
    await setBody("{a: [b]}");
    await page.getByRole("button", { name: "Convert to JSON" }).click();
    await page.getByText("Could not convert — check syntax").waitFor();
    assert.equal((await draft(page)).body, "{a: [b]}");
    await setBody("{x: 'http://h/a', n: 2}");
    await page.getByRole("button", { name: "Convert to JSON" }).click();
    assert.equal((await draft(page)).body, '{\n  "x": "http://h/a",\n  "n": 2\n}');
    assert.equal(await page.getByText("Could not convert — check syntax").count(), 0);
    await setBody('{"k":1}');
    await page.waitForFunction(() =>
      document.querySelector(".monaco-editor .view-lines").textContent.includes('"k":1'),
    );
    await page.locator(".monaco-editor .view-lines").click();
    await page.keyboard.press("Shift+Alt+KeyF");
    await page.waitForFunction(() => window.__draft.body === '{\n  "k": 1\n}');
    const sendsBefore = await page.evaluate(() => window.__sends);
    await page.keyboard.press("Control+Enter");
    assert.equal(await page.evaluate(() => window.__sends), sendsBefore + 1);
    await page.keyboard.press("Control+End");
    await page.keyboard.type("\n");
    await page.waitForFunction(() => window.__draft.body.startsWith('{\n  "k": 1\n}\n'));

    // Params: the table follows the URL's query and the URL follows the table.
    await page.getByRole("tab", { name: /^Params/ }).click();
    await page.getByLabel("URL").fill("https://api.example/upload?a=1&b=2");
    assert.deepEqual(
      (await draft(page)).params.map((p) => [p.key, p.value]),
      [
        ["a", "1"],
        ["b", "2"],
      ],
    );
    await page.getByLabel("value", { exact: true }).nth(1).fill("9");
    assert.equal((await draft(page)).url, "https://api.example/upload?a=1&b=9");

    // Authorization chosen by typing in the searchable select.
    await page.getByRole("tab", { name: /^Authorization/ }).click();
    await page.getByRole("combobox", { name: "Auth type" }).fill("bear");
    await page.getByRole("option", { name: "Bearer Token" }).click();
    await page.getByRole("textbox", { name: "Token", exact: true }).fill("t0k");
    assert.equal((await draft(page)).authToken, "t0k");
    assert.deepEqual(errors, []);
    await page.close();

    // Outside the shell Browse opens nothing and changes nothing.
    const plain = await openPage(browser, pageUrl + "?shell=0");
    await plain.page.getByRole("tab", { name: /^Body/ }).click();
    await plain.page.getByRole("button", { name: "Browse" }).click();
    await afterNextFrame(plain.page); // the press has run its course
    assert.equal((await draft(plain.page)).bodyFields[1].filePath, undefined);
    assert.equal(await plain.page.getByLabel("file name").inputValue(), "file");
    assert.deepEqual(plain.errors, []);
  } finally {
    await browser.close();
    await server.close();
  }
}
