#!/usr/bin/env bash
# Every step of `make test`: the builds, then each test layer as soon as the build it needs is
# done, several side by side (SLOTS at once; by default half the cores, at least two). Layers
# that run side by side share no port, display or file: the network, window and end-to-end
# layers run in namespaces of their own, and the ctest runs keep their records apart. Each step
# writes its own log, printed whole when the step ends; a table of how long each step took
# comes last. The exit status fails when any step failed (a step whose build failed is skipped
# and counts as failed).
#   tools/run-tests.sh [step ...]
# (MAKE, JOBS, SLOTS, STEP_MINUTES, QUVO_TIME_SCALE and TEST_LOGS from the environment)
# With steps named, only those run, and the builds they need are taken as done. Under the table,
# each failed step's failing tests with the first line of each failure (tools/failed-tests.mjs).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
make_cmd=${MAKE:-make}
jobs=${JOBS:-$(nproc)}
slots=${SLOTS:-$(($(nproc) / 2))}
((slots < 2)) && slots=2
logs=${TEST_LOGS:-test-logs}
positive() {  # value: a number above 0 (awk would read any word as 0, and no limit)
  [[ $1 =~ ^([0-9]+\.?[0-9]*|\.[0-9]+)$ ]] && awk -v n="$1" 'BEGIN { exit !(n > 0) }'
}
# Every timeout of the tests is multiplied by this on a slow machine (the layers read it too).
scale=${QUVO_TIME_SCALE:-1}
minutes=${STEP_MINUTES:-40}
positive "$scale" || { echo "run-tests: QUVO_TIME_SCALE (TIME_SCALE) must be a positive number, not '$scale'" >&2; exit 2; }
positive "$minutes" || { echo "run-tests: STEP_MINUTES must be a positive number, not '$minutes'" >&2; exit 2; }
export QUVO_TIME_SCALE=$scale
# A step still running after this many minutes is stopped and fails, its log printed: a hung
# test costs one step, not the whole run's time.
limit=$(awk -v m="$minutes" -v s="$scale" 'BEGIN { printf "%.10g", m * s }')
echo "timeouts scaled by $scale (TIME_SCALE): each step stops after $limit minutes"
mkdir -p "$logs"

# name | steps it needs | make target. Listed in the order they start when several are ready:
# the longest chain first (interface, native build, the window and end-to-end layers).
steps=(
  "ui||ui"
  "native|ui|native-test"
  "e2e|native|test-e2e"
  "shell|native|test-shell"
  "sanitize||native-sanitize"
  "net|native|test-net"
  "unit|native|test-unit"
  # After the native build, not beside it: next to two compiler jobs on a two-core machine the
  # browser's first page did not show within two minutes.
  "browser|native|test-browser"
  "asan|sanitize|test-asan"
  "fuzz|sanitize|test-fuzz"
  "interface|ui|test-ui"
  "samples|native|test-samples"
  "service||test-server"
  "lint||lint"
  "styles|ui|lint-styles"
)
# Steps that must not overlap although they need nothing of each other: both Vitest runs of
# ui/ keep their results in the same cache file.
declare -A group=([interface]=vitest-ui [samples]=vitest-ui)

declare -A state started took pid_of stopped
names=()
for entry in "${steps[@]}"; do
  IFS='|' read -r name _ _ <<<"$entry"
  state[$name]=waiting
  if (($# > 0)) && [[ " $* " != *" $name "* ]]; then
    state[$name]=ok  # not asked for: taken as done
    continue
  fi
  names+=("$name")
done
for name in "$@"; do
  [ -n "${state[$name]:-}" ] || { echo "run-tests: no step $name" >&2; exit 2; }
done

clock() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

finish() {  # name, status
  local name=$1 status=$2
  took[$name]=$((SECONDS - started[$name]))
  state[$name]=$([ "$status" = 0 ] && echo ok || echo FAILED)
  local why=""
  if [ "$status" = 124 ] || [ "$status" = 137 ]; then
    stopped[$name]=1
    why=", stopped after ${limit} minutes"
  fi
  echo "==== $name: ${state[$name]} ($(clock "${took[$name]}")$why)"
  cat "$logs/$name.log"
  echo "==== end of $name"
}

running=0
# shellcheck disable=SC2317  # run by the trap below
stop_all() {
  local name
  for name in "${names[@]}"; do
    [ "${state[$name]}" = running ] && kill -TERM -- "-${pid_of[$name]}" 2>/dev/null
  done
  wait
  exit 130
}
trap stop_all INT TERM

set -m  # each step in its own process group, so a stop reaches all it started
total_start=$SECONDS
while :; do
  # Start what is ready, in the listed order, while slots are free.
  for entry in "${steps[@]}"; do
    ((running < slots)) || break
    IFS='|' read -r name needs target <<<"$entry"
    [ "${state[$name]}" = waiting ] || continue
    ready=yes
    for need in ${needs//,/ }; do
      case ${state[$need]} in
        ok) ;;
        FAILED | skipped) state[$name]=skipped ready=no ;;
        *) ready=no ;;
      esac
    done
    [ $ready = yes ] || continue
    if [ -n "${group[$name]:-}" ]; then
      busy=no
      for other in "${names[@]}"; do
        [ "$other" != "$name" ] && [ "${group[$other]:-}" = "${group[$name]}" ] &&
          [ "${state[$other]}" = running ] && busy=yes
      done
      [ $busy = yes ] && continue
    fi
    started[$name]=$SECONDS
    timeout --kill-after=30s "${limit}m" "$make_cmd" --no-print-directory "$target" JOBS="$jobs" \
      </dev/null >"$logs/$name.log" 2>&1 &
    pid_of[$name]=$!
    state[$name]=running
    running=$((running + 1))
    echo "---- $name started"
  done
  ((running > 0)) || break
  ended=""
  wait -n -p ended
  status=$?
  for name in "${names[@]}"; do
    if [ "${state[$name]}" = running ] && [ "${pid_of[$name]}" = "$ended" ]; then
      finish "$name" "$status"
      running=$((running - 1))
    fi
  done
done

failed=0
echo
printf '%-10s %-8s %s\n' step result time
for name in "${names[@]}"; do
  case ${state[$name]} in
    ok) printf '%-10s %-8s %s\n' "$name" ok "$(clock "${took[$name]}")" ;;
    FAILED)
      printf '%-10s %-8s %s\n' "$name" FAILED "$(clock "${took[$name]}")"
      failed=1
      ;;
    *)
      printf '%-10s %-8s\n' "$name" skipped
      failed=1
      ;;
  esac
done
printf '%-10s %-8s %s\n' all "$([ $failed = 0 ] && echo ok || echo FAILED)" "$(clock $((SECONDS - total_start)))"

# What failed, last, where CI shows the end of the log. It only reads the logs: bounded in
# time, and its own trouble never changes the exit status.
failed_logs=()
for name in "${names[@]}"; do
  [ "${state[$name]}" = FAILED ] || continue
  [ -n "${stopped[$name]:-}" ] && failed_logs+=(--stopped)
  failed_logs+=("$logs/$name.log")
done
if ((${#failed_logs[@]})); then
  echo
  timeout --kill-after=5s 60s node tools/failed-tests.mjs --limit "$limit" "${failed_logs[@]}" </dev/null 2>&1 ||
    echo "(no list of the failing tests: see the logs in $logs/)"
fi
exit $failed
