#!/usr/bin/env bash
# Runs a command with what a bare machine lacks for the credential store: a session bus and a
# Secret Service that stores and reads with no prompt. Whatever the environment already has (a
# desktop's bus and keyring) is used as it is; only what is missing is started, and it is ended
# again with the command.
#   tools/desktop-session.sh [--state DIR] -- command [args...]
#
# The bus started here activates nothing, so every daemon on it is one started here (no prompt
# can be asked for: there is no prompter). The keyring started here keeps its own login
# keyring under DIR (default: $XDG_DATA_HOME/quvo-session, else ~/.local/share/quvo-session),
# apart from the user's own keyrings, created and unlocked with a password of its own that is
# kept beside it (0600), so a later run finds what an earlier one stored.
set -euo pipefail

state=""
while [ $# -gt 0 ]; do
  case "$1" in
    --state) state=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "usage: $0 [--state DIR] -- command [args...]" >&2
  exit 2
fi
state=${state:-${XDG_DATA_HOME:-$HOME/.local/share}/quvo-session}

say() { echo "desktop-session: $*" >&2; }

runtime=""
started=()
command_pid=""
finish() {
  local status=$?
  local i
  # A second stop must not cut the clean-up short.
  trap '' HUP INT TERM
  [ -z "$command_pid" ] || kill "$command_pid" 2>/dev/null || true
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do kill "${started[i]}" 2>/dev/null || true; done
  [ -z "$command_pid" ] || wait "$command_pid" 2>/dev/null || true
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do wait "${started[i]}" 2>/dev/null || true; done
  [ -z "$runtime" ] || rm -rf "$runtime"
  exit "$status"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Sockets of what this run starts: private to the run, gone with it.
make_runtime() {
  [ -n "$runtime" ] && return 0
  runtime=$(mktemp -d "${TMPDIR:-/tmp}/quvo-session.XXXXXX")
  chmod 700 "$runtime"
}

# Polls (every 0.1 s, up to 10 s) until the command succeeds; fails when the process named by
# the first argument has ended first.
await() {  # pid command...
  local pid=$1 i
  shift
  for i in $(seq 1 100); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  make_runtime
  cat >"$runtime/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN" "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>session</type><listen>unix:path=$runtime/bus</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy></busconfig>
EOF
  dbus-daemon --config-file="$runtime/bus.conf" --nofork --nopidfile --print-address=3 \
    3>"$runtime/bus-address" 2>"$runtime/bus.log" &
  started+=($!)
  if ! await "${started[-1]}" test -s "$runtime/bus-address"; then
    say "the session bus did not start:"
    cat "$runtime/bus.log" >&2
    exit 1
  fi
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$runtime/bus-address")
  # Nothing on this bus provides an accessibility bus: GTK need not look for one.
  export DBUS_SESSION_BUS_ADDRESS NO_AT_BRIDGE=1
  say "no session bus: started one for this run."
fi

has_secret_service() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true
}

if ! has_secret_service; then
  make_runtime
  mkdir -p "$state"
  chmod 700 "$state"
  password="$state/keyring-password"
  keyrings="$state/keyring/keyrings"
  if [ ! -s "$password" ]; then
    # A keyring whose password is gone can never be opened again without a prompt.
    if [ -d "$keyrings" ]; then
      mv "$keyrings" "$keyrings.lost-$(date +%Y%m%d%H%M%S)"
      say "the keyring in $state had lost its password: started a new one."
    fi
    (umask 077 && od -An -tx1 -N24 /dev/urandom | tr -d ' \n' >"$password")
  fi
  # The daemon finds its keyrings under XDG_DATA_HOME and its control socket under
  # XDG_RUNTIME_DIR: both its own, so the user's keyrings and sockets are never touched.
  XDG_DATA_HOME="$state/keyring" XDG_RUNTIME_DIR="$runtime" \
    gnome-keyring-daemon --foreground --unlock --components=secrets <"$password" \
    >/dev/null 2>"$runtime/keyring.log" &
  started+=($!)
  if ! await "${started[-1]}" has_secret_service; then
    say "the keyring did not start:"
    cat "$runtime/keyring.log" >&2
    exit 1
  fi
  say "no keyring running: started the run's own (kept in $state)."
fi

# In the background, so a stop reaches the trap at once; stdin is passed on explicitly, since a
# background command would otherwise read from /dev/null.
"$@" <&0 &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=""
exit "$status"
