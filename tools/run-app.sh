#!/usr/bin/env bash
# Starts the program and the local service it points at (stopped again when the program
# exits). It brings what a bare machine lacks: a session bus and a keyring for the credential
# store (tools/desktop-session.sh), and Xvfb with a window manager when there is no display.
#   tools/run-app.sh [build-dir] [-- command [args...]]
# A command given after "--" runs in the program's place with everything the program would
# get (a debugger around it, say).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=build
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
  build=$1
  shift
fi
[ "${1:-}" != "--" ] || shift
if [ $# -eq 0 ]; then
  app="$build/src/app/quvo"
  if [ ! -x "$app" ]; then
    echo "run-app: $app is missing; build it first (make native)" >&2
    exit 1
  fi
  set -- "$app"
fi

if [ -z "${QUVO_RUN_SESSION:-}" ]; then
  exec env QUVO_RUN_SESSION=1 "$here/desktop-session.sh" -- "$0" "$build" -- "$@"
fi

# The local service the build points at runs for as long as the program does.
source "$here/local-service.sh"
app_pid=""
finish() {
  # A second stop (Ctrl+C reaches every process of the terminal) must not cut the clean-up short.
  trap '' INT TERM
  if [ -n "$app_pid" ]; then
    kill "$app_pid" 2>/dev/null || true
    wait "$app_pid" 2>/dev/null || true
  fi
  stop_local_service
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
start_local_service "$build"

# Background commands read /dev/null unless told otherwise: the program keeps this stdin.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-app: no display: the program runs under Xvfb (with openbox); press Ctrl+C to stop."
  xvfb-run -a -s "-screen 0 1920x1080x24" bash -c 'openbox >/dev/null 2>&1 & exec "$@"' run-app "$@" <&0 &
else
  echo "run-app: close the window or press Ctrl+C to stop."
  "$@" <&0 &
fi
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=""
exit "$status"
