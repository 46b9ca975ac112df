#!/usr/bin/env bash
# The close guard's backdrop over a busy page, on the e2e set-up (Xvfb, a fresh keyring, the
# local service in a private namespace; needs root).
#   bench/backdrop/run.sh [build-dir]   (default: build, made by `make native`)
set -euo pipefail
cd "$(dirname "$0")/../.."
exec tests/e2e/run.sh "${1:-build}" bench/backdrop/backdrop-fps.bench.mjs
