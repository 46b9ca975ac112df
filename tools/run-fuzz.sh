#!/usr/bin/env bash
# Runs every fuzz target of <build dir> for <seconds> each, all at once. Each starts from its
# seed corpus (tests/fuzz/corpus/<target>) plus what earlier runs found (<build>/fuzz-corpus,
# never committed); a crash, leak or broken property fails the run and leaves the input in
# <build>/fuzz-findings. Prints each target's executions.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: run-fuzz.sh <build dir> <seconds>}
seconds=${2:?usage: run-fuzz.sh <build dir> <seconds>}
seeds=tests/fuzz/corpus
work=$build/fuzz-corpus
findings=$build/fuzz-findings
logs=$build/fuzz-logs

targets=()
for seed_dir in "$seeds"/*/; do
  name=$(basename "$seed_dir")
  [ -x "$build/tests/fuzz/$name" ] && targets+=("$name")
done
if ((${#targets[@]} == 0)); then
  echo "fuzz: no fuzz targets in $build (the compiler cannot link -fsanitize=fuzzer?)" >&2
  exit 1
fi
mkdir -p "$work" "$findings" "$logs"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; }
trap cleanup EXIT INT TERM

for name in "${targets[@]}"; do
  mkdir -p "$work/$name"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/tests/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$findings/$name-" \
    "$work/$name" "$seeds/$name" >"$logs/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log" | tail -1)
    printf 'fuzz: %-24s ok, %s executions in %ss\n' "$name" "${runs:-?}" "$seconds"
  else
    failed=1
    echo "fuzz: $name FAILED (input in $findings/, log $logs/$name.log):"
    grep -E 'ERROR|property failed|SUMMARY|runtime error' "$logs/$name.log" | head -5
  fi
done
pids=()
exit $failed
