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

# A 50 MB JSON response in the real window's response panel, under a private Xvfb.
if [ -f bench/ui/response-large.mjs ] && [ -x "$build/tests/shell/quvo-shell-probe" ] && command -v Xvfb >/dev/null; then
  echo "== bench/ui/response-large.mjs"
  node bench/ui/response-large.mjs "$build"
fi
