#!/usr/bin/env bash
# A 50 MB JSON answer in the real window, on the e2e set-up (Xvfb, a fresh keyring, the local
# service in a private namespace; needs root).
#   bench/response/run.sh [build-dir]   (default: build, made by `make native`)
set -euo pipefail
cd "$(dirname "$0")/../.."
exec tests/e2e/run.sh "${1:-build}" bench/response/large-response.bench.mjs
