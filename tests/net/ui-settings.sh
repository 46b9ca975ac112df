#!/usr/bin/env bash
# The settings dialog's proxy test and the request-log viewer, run in Node (Vitest) with every
# native command going through quvo-invoke, inside the namespace that tests/net/run-with-peers.sh sets
# up (its proxies and origin). The interface is built for this run with the origin's HTTPS
# address as the proxy test address.
# Usage: tests/net/ui-settings.sh <quvo-invoke>
set -euo pipefail
ui=$(cd "$(dirname "$0")/../../ui" && pwd)
invoke=$(realpath "${1:?usage: ui-settings.sh <quvo-invoke>}")
settings=$(mktemp /tmp/quvo-ui-settings.XXXXXX.json)
trap 'rm -f "$settings"' EXIT
printf '{"PROXY_TEST_URL": "https://origin.test:18443/"}\n' >"$settings"
cd "$ui"
QUVO_BUILD_SETTINGS="$settings" QUVO_INVOKE_BIN="$invoke" node_modules/.bin/vitest run settings/realEngine.test.tsx
