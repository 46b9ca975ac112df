#!/usr/bin/env bash
# Runs every benchmark executable under bench/ and prints its figures.
set -euo pipefail
build=${1:-build-bench}
found=0
while IFS= read -r exe; do
  found=1
  echo "== ${exe#"$build"/}"
  "$exe"
done < <(find "$build/bench" -type f -executable -name 'bench_*' | sort)
[ "$found" = 1 ] || echo "no benchmarks built"

# The local service's benchmark runs on Node with the service's own packages.
if [ -f bench/service/bench_service.mts ] && [ -d server/node_modules ]; then
  echo "== bench/service/bench_service.mts"
  (cd server && node --import tsx ../bench/service/bench_service.mts)
fi

# The interface's benchmarks run in the interface's own test set-up.
if [ -f bench/ui/vitest.config.mts ] && [ -d ui/node_modules ]; then
  echo "== bench/ui"
  (cd ui && npx vitest run --config ../bench/ui/vitest.config.mts)
fi
