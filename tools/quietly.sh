#!/usr/bin/env bash
# Runs one build step. With QUVO_QUIET set (as `make run` sets it) its output goes to a log that
# is shown only when the step fails, so a build's progress and warnings do not drown what the
# terminal says afterwards; otherwise the step prints as it runs.
#   tools/quietly.sh LOG WHAT command [args...]
set -uo pipefail
log=$1 what=$2
shift 2
if [ -z "${QUVO_QUIET:-}" ]; then
  exec "$@"
fi
mkdir -p "$(dirname "$log")"
echo "make: $what (output in $log)"
"$@" >"$log" 2>&1
status=$?
if [ "$status" != 0 ]; then
  echo "make: $what failed; the end of $log:" >&2
  tail -n 60 "$log" >&2
fi
exit "$status"
