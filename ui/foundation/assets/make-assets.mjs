// Makes the static files served beside the page, into ui/foundation/public/ (committed):
// logo.png (512 × 512 RGBA, an accent-orange Q on transparency, drawn with ImageMagick),
// quvo.png (the same bytes), favicon.ico (six PNG-compressed sizes) and the four
// Plus Jakarta Sans faces and the four JetBrains Mono faces of the monospaced stack, copied from
// their @fontsource packages (SIL OFL, see PlusJakartaSans-OFL.txt and JetBrainsMono-OFL.txt).
// Run: node ui/foundation/assets/make-assets.mjs
import { execFileSync } from "node:child_process";
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const OUT = resolve(import.meta.dirname, "../public");
const ACCENT = "#ff6c37";
const ICON_SIZES = [32, 16, 24, 48, 64, 256];
const FONTSOURCE = resolve(import.meta.dirname, "../../node_modules/@fontsource");
const FONT_FAMILIES = [
  { pkg: "plus-jakarta-sans", name: "PlusJakartaSans" },
  { pkg: "jetbrains-mono", name: "JetBrainsMono" },
];
const FONTS = { 400: "Regular", 500: "Medium", 600: "SemiBold", 700: "Bold" };

// A ring with a slanted tail through its lower right: the letter Q, drawn from shapes so the
// result does not depend on installed fonts. Coordinates are for a 512 canvas.
function drawQ(file, size) {
  const s = size / 512;
  const n = (v) => (v * s).toFixed(2);
  execFileSync("convert", [
    "-size",
    `${size}x${size}`,
    "xc:none",
    "-fill",
    "none",
    "-stroke",
    ACCENT,
    "-strokewidth",
    n(72),
    "-draw",
    `circle ${n(242)},${n(242)} ${n(242)},${n(70)}`,
    "-stroke",
    "none",
    "-fill",
    ACCENT,
    "-draw",
    `polygon ${n(300)},${n(318)} ${n(364)},${n(270)} ${n(470)},${n(420)} ${n(470)},${n(470)} ${n(420)},${n(470)}`,
    "-define",
    "png:color-type=6",
    "-define",
    "png:bit-depth=8",
    "-strip",
    `PNG32:${file}`,
  ]);
}

// An ICO file whose every entry is a PNG stream (32-bit), in the given order.
function writeIco(file, pngs) {
  const header = Buffer.alloc(6);
  header.writeUInt16LE(0, 0);
  header.writeUInt16LE(1, 2);
  header.writeUInt16LE(pngs.length, 4);
  const entries = [];
  let offset = 6 + 16 * pngs.length;
  for (const { size, data } of pngs) {
    const e = Buffer.alloc(16);
    e.writeUInt8(size >= 256 ? 0 : size, 0);
    e.writeUInt8(size >= 256 ? 0 : size, 1);
    e.writeUInt8(0, 2);
    e.writeUInt8(0, 3);
    e.writeUInt16LE(1, 4);
    e.writeUInt16LE(32, 6);
    e.writeUInt32LE(data.length, 8);
    e.writeUInt32LE(offset, 12);
    offset += data.length;
    entries.push(e);
  }
  writeFileSync(file, Buffer.concat([header, ...entries, ...pngs.map((p) => p.data)]));
}

const work = mkdtempSync(join(tmpdir(), "quvo-images-"));
try {
  drawQ(join(OUT, "logo.png"), 512);
  copyFileSync(join(OUT, "logo.png"), join(OUT, "quvo.png"));
  const pngs = ICON_SIZES.map((size) => {
    const file = join(work, `icon-${size}.png`);
    drawQ(file, size);
    return { size, data: readFileSync(file) };
  });
  writeIco(join(OUT, "favicon.ico"), pngs);
  for (const { pkg, name: family } of FONT_FAMILIES) {
    for (const [weight, name] of Object.entries(FONTS)) {
      copyFileSync(
        join(FONTSOURCE, pkg, "files", `${pkg}-latin-${weight}-normal.woff2`),
        join(OUT, "assets/fonts", `${family}-${name}.woff2`),
      );
    }
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
