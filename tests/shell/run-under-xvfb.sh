#!/usr/bin/env bash
# Runs the window tests (ctest label "shell") against the real application on a private
# X display: Xvfb with openbox, so size hints and the close button behave as on a desktop.
set -euo pipefail
build=${1:-build}
cd "$(dirname "$0")/../.."

# As root, the window tests also get the local service where the build's CA-file setting looks
# for its authority: that needs a private mount namespace. They also run in a PID namespace of
# their own, so whatever they leave behind (session buses of keyring tests that were killed, the
# accessibility buses those started) ends with the run. A network namespace of their own keeps
# the service's fixed port apart from any other run on the machine.
if [ "$(id -u)" = 0 ] && [ -z "${QUVO_SHELL_NS:-}" ]; then
  exec unshare --mount --net --propagation private --pid --fork --kill-child --mount-proc -- \
    env QUVO_SHELL_NS=1 "$0" "$@"
fi

for display in $(seq 91 120); do
  [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
done
Xvfb ":$display" -screen 0 3840x3072x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
openbox_pid=""
cleanup() {
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
services=()
work=$(mktemp -d /tmp/quvo-shell.XXXXXX)
stop_services() {
  local pid
  for pid in "${services[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
  cleanup
}
trap stop_services EXIT
if [ -n "${QUVO_SHELL_NS:-}" ]; then
  ip link set lo up
  source tools/local-service.sh
  start_test_services "$build" "$work" services 47445
fi
export DISPLAY=":$display"
# No accessibility bridge in GTK: it would ask a session bus for an at-spi bus per window.
export NO_AT_BRIDGE=1
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
openbox_pid=$!
sleep 0.5

# One window at a time: the tests drive the keyboard and the window manager. From the window
# tests' own folder, so that their ctest records stay apart from those of layers run beside.
ctest --test-dir "$build/tests/shell" -L shell --output-on-failure -j 1
