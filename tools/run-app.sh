#!/usr/bin/env bash
# Starts the program; under Xvfb (with a window manager) when there is no display.
set -euo pipefail
build=${1:-build}
app="$build/src/app/quvo"
if [ ! -x "$app" ]; then
  echo "Built the native libraries in $build/ and the interface in dist/."
  echo "The desktop window is not part of this build yet."
  exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting the program under Xvfb on :99."
  exec xvfb-run -n 99 -s "-screen 0 1920x1080x24" bash -c 'openbox >/dev/null 2>&1 & exec "$0"' "$app"
fi
exec "$app"
