#!/usr/bin/env bash
# Runs the end-to-end journeys: the real program under Xvfb against the local service, driven
# as a user would. Everything runs in a private mount and network namespace, so the service can
# take the build's own port and sit where the build's CA-file setting expects its authority,
# and in a private process namespace, so nothing started here outlives the run (when this
# script ends, the kernel ends whatever is left in it).
#   tests/e2e/run.sh [build-dir] [journey file ...]   (default: every file in tests/e2e/journeys)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=build
if [ $# -gt 0 ] && [ -d "$1" ] && [ -f "$1/build_settings.json" ]; then
  build=$1
  shift
fi

if [ -z "${QUVO_E2E_NS:-}" ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "test-e2e: needs root (a private mount and network namespace)" >&2
    exit 1
  fi
  # unshare ignores TERM and INT while it waits, so a stop is passed on to the run inside.
  unshare --mount --net --pid --fork --mount-proc --kill-child=TERM --propagation private -- \
    env QUVO_E2E_NS=1 "$0" "$build" "$@" &
  outer=$!
  pass_on() {
    kill -TERM $(pgrep -P "$outer") 2>/dev/null || true
    wait "$outer" 2>/dev/null || true
    exit "$1"
  }
  trap 'pass_on 143' TERM
  trap 'pass_on 130' INT
  status=0
  wait "$outer" || status=$?
  exit "$status"
fi
ip link set lo up

probe="$build/tests/shell/quvo-shell-probe"
[ -x "$probe" ] || { echo "test-e2e: $probe is missing; build first (make native)" >&2; exit 1; }
source tools/local-service.sh
local_service_settings "$build" || { echo "test-e2e: the build names no local service" >&2; exit 1; }
[ -d "$local_service_dir/node_modules" ] || (cd "$local_service_dir" && npm ci --silent --no-audit --no-fund)

work=$(mktemp -d /tmp/quvo-e2e.XXXXXX)
pids=()
finish() {
  local status=$?
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ "$status" != 0 ] && [ -f "$work/service.log" ]; then
    echo "--- local service log (last lines)" >&2
    tail -n 30 "$work/service.log" >&2
  fi
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The service, with its control interface, where the build looks for its authority.
service_data=$(dirname "$(dirname "$service_ca")")
mkdir -p "$service_data" "$work/service"
mount --bind "$work/service" "$service_data"
control_port=47499
(cd "$local_service_dir" && exec node --import tsx src/main.ts --mode test --port "$service_port" \
  --control-port "$control_port" --data-dir "$service_data") >"$work/service.log" 2>&1 &
pids+=($!)
wait_service "$service_base" "$service_ca" "${pids[-1]}" || { echo "test-e2e: the local service did not start" >&2; exit 1; }

# One display for every journey; its socket file is shared with the machine, so a free number.
for display in $(seq 121 160); do
  [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] || break
done
Xvfb ":$display" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=":$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)

# Pictures of failed journeys (and any a journey takes) land beside the build's other test output.
export QUVO_E2E_ARTIFACTS="${QUVO_E2E_ARTIFACTS:-$PWD/$build/tests/e2e}"
export QUVO_E2E_PROBE="$PWD/$probe" QUVO_E2E_BUILD="$(cd "$build" && pwd)" QUVO_E2E_CONTROL="http://127.0.0.1:$control_port" \
  QUVO_E2E_SERVICE="$service_base" QUVO_E2E_SERVICE_CA="$service_ca" QUVO_E2E_WORK="$work" NO_AT_BRIDGE=1
if [ $# -eq 0 ]; then set -- tests/e2e/journeys/*.test.mjs; fi
# In the background, so a stop reaches the trap at once instead of after the journeys.
node --test --test-concurrency=1 --test-reporter=spec "$@" &
pids+=($!)
wait "${pids[-1]}"
