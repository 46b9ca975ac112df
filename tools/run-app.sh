#!/usr/bin/env bash
# Starts the program and the local service it points at (stopped again when the program
# exits). It brings what a bare machine lacks: a D-Bus session and an unlocked keyring for the
# credential store, and Xvfb with a window manager when there is no display.
set -euo pipefail
build=${1:-build}
app="$build/src/app/quvo"
if [ ! -x "$app" ]; then
  echo "run-app: $app is missing; build it first (make native)" >&2
  exit 1
fi

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  echo "run-app: no D-Bus session running: starting one for the program."
  exec dbus-run-session -- "$0" "$@"
fi

has_secret_service() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true
}
if ! has_secret_service; then
  echo "run-app: no keyring running: starting an unlocked one (empty password) for this session."
  eval "$(printf '' | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
fi

# The local service the build points at runs for as long as the program does.
source "$(dirname "$0")/local-service.sh"
app_pid=""
finish() {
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

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run-app: no display: starting the program under Xvfb (with openbox)."
  xvfb-run -a -s "-screen 0 1920x1080x24" bash -c 'openbox >/dev/null 2>&1 & exec "$0"' "$app" &
else
  "$app" &
fi
app_pid=$!
status=0
wait "$app_pid" || status=$?
app_pid=""
exit "$status"
