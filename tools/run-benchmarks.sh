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

# The local service's benchmarks run on Node with the service's own packages.
if [ -d server/node_modules ]; then
  for bench in bench/service/bench_*.mts; do
    [ -f "$bench" ] || continue
    echo "== $bench"
    (cd server && node --import tsx "../$bench")
  done
fi

# The interface's benchmarks run under Vitest with the interface's own packages.
if compgen -G "bench/ui/*.bench.ts" >/dev/null && [ -d ui/node_modules ]; then
  echo "== bench/ui"
  (cd ui && npx vitest run --config tooling/benchConfig.ts --reporter=dot)
fi

# The documentation export's build and page load, in Chromium.
if [ -f bench/ui/docs-export.mjs ] && [ -d ui/node_modules ]; then
  echo "== bench/ui/docs-export.mjs"
  node bench/ui/docs-export.mjs
fi

# The sidebar tree's first render and search keystroke with 5,000 requests, in Chromium.
if [ -f bench/ui/sidebar.mjs ] && [ -d ui/node_modules ]; then
  echo "== bench/ui/sidebar.mjs"
  node bench/ui/sidebar.mjs
fi

# A 50 MB JSON answer sent from the real window, on the e2e set-up (needs root).
if [ -x bench/response/run.sh ] && [ -x "$build/tests/shell/quvo-shell-probe" ] && [ "$(id -u)" = 0 ]; then
  echo "== bench/response/large-response.bench.mjs"
  bench/response/run.sh "$build"
fi
