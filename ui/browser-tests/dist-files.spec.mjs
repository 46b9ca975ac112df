import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { DIST } from "./harness.mjs";

function pngHeader(buf) {
  assert.equal(buf.subarray(1, 4).toString("latin1"), "PNG");
  return { width: buf.readUInt32BE(16), height: buf.readUInt32BE(20), bitDepth: buf[24], colorType: buf[25] };
}

// The page and the static files beside it, as the shell stores and serves them.
export default async function distFiles() {
  const html = readFileSync(join(DIST, "index.html"), "utf8");
  const head = html.slice(html.indexOf("<head>"), html.indexOf("</head>"));
  const tags = [...head.matchAll(/<(meta|link|title|script)\b[^>]*>/g)].map((m) => m[0]);
  const expected = [
    /^<meta charset="UTF-8"/,
    /^<link rel="icon" type="image\/png" href="\.\/logo\.png"/,
    /^<meta name="viewport" content="width=device-width, initial-scale=1\.0"/,
    /^<title>/,
    /^<link rel="icon" href="\.\/favicon\.ico"/,
    /^<script type="module" crossorigin blocking="render" src="\/assets\/[^"]+\.js"/,
    /^<link rel="stylesheet" crossorigin href="\/assets\/[^"]+\.css"/,
  ];
  assert.equal(tags.length, expected.length, tags.join("\n"));
  tags.forEach((tag, i) => assert.match(tag, expected[i]));
  // The page may be zoomed: nothing caps the scale or turns zooming off.
  assert.doesNotMatch(head, /maximum-scale|user-scalable/);
  assert.match(html, /<html lang="en">/);
  assert.match(html, /<title>Quvo<\/title>/);
  assert.match(html, /<body>\s*<div id="root"><\/div>\s*<\/body>/);

  const logo = readFileSync(join(DIST, "logo.png"));
  assert.deepEqual(pngHeader(logo), { width: 512, height: 512, bitDepth: 8, colorType: 6 });
  assert.ok(logo.equals(readFileSync(join(DIST, "quvo.png"))), "quvo.png is logo.png");

  const ico = readFileSync(join(DIST, "favicon.ico"));
  assert.equal(ico.readUInt16LE(2), 1);
  const count = ico.readUInt16LE(4);
  const sizes = [];
  for (let i = 0; i < count; i++) {
    const entry = 6 + 16 * i;
    assert.equal(ico.readUInt16LE(entry + 6), 32, "32-bit entries");
    const data = ico.subarray(ico.readUInt32LE(entry + 12), ico.readUInt32LE(entry + 12) + ico.readUInt32LE(entry + 8));
    const { width, height } = pngHeader(data);
    assert.equal(width, height);
    sizes.push(width);
  }
  assert.deepEqual(sizes, [32, 16, 24, 48, 64, 256]);

  assert.deepEqual(readdirSync(join(DIST, "assets/fonts")).sort(), [
    "JetBrainsMono-Bold.woff2",
    "JetBrainsMono-Medium.woff2",
    "JetBrainsMono-Regular.woff2",
    "JetBrainsMono-SemiBold.woff2",
    "PlusJakartaSans-Bold.woff2",
    "PlusJakartaSans-Medium.woff2",
    "PlusJakartaSans-Regular.woff2",
    "PlusJakartaSans-SemiBold.woff2",
  ]);
  const css = readdirSync(join(DIST, "assets")).find((f) => f.endsWith(".css"));
  const sheet = readFileSync(join(DIST, "assets", css), "utf8");
  for (const family of ["PlusJakartaSans", "JetBrainsMono"]) {
    for (const name of ["Regular", "Medium", "SemiBold", "Bold"])
      assert.ok(sheet.includes(`url(../assets/fonts/${family}-${name}.woff2)`), `${family} ${name}`);
  }
}
