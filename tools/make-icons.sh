#!/usr/bin/env bash
# Draws the Quvo logo (an orange tile with a white ring whose tail is an arrow: a request going
# out and coming back) and writes the five icon files of config/app.json into icons/.
# The output is committed; run again only when the logo changes.
set -euo pipefail
cd "$(dirname "$0")/.."
out=icons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Deterministic PNGs: no time stamps or other metadata chunks.
png_opts=(-depth 8 -strip -define png:exclude-chunks=date,time,tIME -define png:compression-level=9)

convert -size 1024x1024 xc:none \
  -fill '#ff6c37' -draw 'roundrectangle 48,48 976,976 210,210' \
  -fill none -stroke white -strokewidth 104 -draw 'circle 500,500 500,230' \
  -stroke white -strokewidth 104 -draw 'line 660,660 790,790' \
  -fill white -stroke none -draw 'polygon 860,860 860,650 650,860' \
  "${png_opts[@]}" "PNG32:$work/logo-1024.png"

for size in 16 32 48 64 128 256 512; do
  convert "$work/logo-1024.png" -resize ${size}x${size} "${png_opts[@]}" "PNG32:$work/logo-$size.png"
done

cp "$work/logo-32.png" "$out/32x32.png"
cp "$work/logo-128.png" "$out/128x128.png"
cp "$work/logo-256.png" "$out/128x128@2x.png"
png2icns "$out/icon.icns" "$work/logo-16.png" "$work/logo-32.png" "$work/logo-48.png" \
  "$work/logo-128.png" "$work/logo-256.png" "$work/logo-512.png" >/dev/null
convert "$work/logo-16.png" "$work/logo-32.png" "$work/logo-48.png" "$work/logo-64.png" \
  "$work/logo-256.png" "$out/icon.ico"
echo "make-icons: wrote $out/32x32.png, 128x128.png, 128x128@2x.png, icon.icns, icon.ico"
