# Functions for tools/run-app.sh: start the local service (server/) that the build's settings
# point at, wait until it answers, and stop it again. Sourced, not run.

# Sets service_base, service_ca and service_port from <build>/build_settings.json; fails when
# the settings name another service than one on this machine.
local_service_settings() {  # build-dir
  local settings="$1/build_settings.json"
  [ -f "$settings" ] || return 1
  read -r service_base service_ca < <(node -e '
    const s = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    console.log(s.SERVICE_BASE_URL || "-", s.SERVICE_CA_FILE || "-");' "$settings")
  [ "$service_base" != "-" ] && [ "$service_ca" != "-" ] || return 1
  service_port=$(node -e '
    const u = new URL(process.argv[1]);
    if (u.protocol !== "https:" || !["localhost", "127.0.0.1"].includes(u.hostname)) process.exit(1);
    console.log(u.port || 443);' "$service_base") || return 1
}

local_service_answers() {
  [ -f "$service_ca" ] && curl -sf -o /dev/null --max-time 2 --cacert "$service_ca" "$service_base/"
}

service_pid=""
start_local_service() {  # build-dir
  local_service_settings "$1" || return 0
  if local_service_answers; then
    echo "run-app: the local service already answers at $service_base"
    return 0
  fi
  local data_dir
  data_dir=$(dirname "$(dirname "$service_ca")")  # the CA lives in <data>/tls/ca.pem
  echo "run-app: starting the local service at $service_base (data in $data_dir)"
  (cd "$(dirname "${BASH_SOURCE[0]}")/../server" && exec node --import tsx src/main.ts --mode run --port "$service_port" --data-dir "$data_dir") &
  service_pid=$!
  local i
  for i in $(seq 1 150); do
    if local_service_answers; then return 0; fi
    if ! kill -0 "$service_pid" 2>/dev/null; then
      echo "run-app: the local service did not start (see above)" >&2
      service_pid=""
      return 1
    fi
    sleep 0.2
  done
  echo "run-app: the local service did not answer within 30 seconds" >&2
  stop_local_service
  return 1
}

stop_local_service() {
  [ -n "$service_pid" ] || return 0
  kill "$service_pid" 2>/dev/null || true
  wait "$service_pid" 2>/dev/null || true
  service_pid=""
}
