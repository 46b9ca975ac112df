#!/usr/bin/env bash
# Launch time and idle memory of the program beside the minimal web-view window, on the e2e
# set-up (Xvfb, a fresh keyring, the local service in a private namespace; needs root).
#   bench/launch/run.sh [build-dir]   (default: build, made by `make native`)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
minimal="$PWD/$build/bench/launch/quvo-minimal-window"
[ -x "$minimal" ] || { echo "bench-launch: $minimal is missing; build first (make native)" >&2; exit 1; }
QUVO_BENCH_MINIMAL="$minimal" exec tests/e2e/run.sh "$build" bench/launch/launch.bench.mjs
