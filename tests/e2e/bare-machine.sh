#!/usr/bin/env bash
# Runs tools/run-app.sh as `make run` runs it on a bare machine: a fresh home, no session bus,
# no keyring, and of the journeys' environment only the display (when one is named). Started
# by the journeys inside a network and mount namespace of its own, so the local service that
# run-app.sh starts takes the build's port and keeps its data in the given directory, where
# the build looks for it.
#   unshare --net --mount --propagation private -- \
#     tests/e2e/bare-machine.sh HOME SERVICE_DATA BUILD [-- command [args...]]
set -euo pipefail
cd "$(dirname "$0")/../.."
home=$1 data=$2 build=$3
shift 3
ip link set lo up
source tools/local-service.sh
local_service_settings "$build" || { echo "bare-machine: the build names no local service" >&2; exit 1; }
service_dir=$(dirname "$(dirname "$service_ca")")
mkdir -p "$home" "$data" "$service_dir"
mount --bind "$data" "$service_dir"
exec env -i HOME="$home" PATH="$PATH" LANG=C.UTF-8 ${DISPLAY:+DISPLAY="$DISPLAY"} tools/run-app.sh "$build" "$@"
