# Functions to run the local service (server/) that the build's settings point at: start it,
# wait until it answers, stop it. Sourced by tools/run-app.sh and the test harnesses.

local_service_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../server" && pwd)"

# Sets service_base, service_ca and service_port from <build>/build_settings.json; fails when
# the settings name no service on this machine or no CA file.
local_service_settings() {  # build-dir
  local settings="$1/build_settings.json"
  [ -f "$settings" ] || return 1
  read -r service_base service_ca service_port < <(node -e '
    const s = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    const base = s.SERVICE_BASE_URL, ca = s.SERVICE_CA_FILE;
    let u = null;
    try { u = new URL(base); } catch {}
    if (!ca || !u || u.protocol !== "https:" || !["localhost", "127.0.0.1"].includes(u.hostname)) process.exit(0);
    console.log(base, ca, u.port || 443);' "$settings")
  [ -n "${service_port:-}" ]
}

service_answers() {  # base-url ca-file
  [ -f "$2" ] && curl -sf -o /dev/null --max-time 2 --cacert "$2" "$1/"
}

# Starts the service in the background; its process id is left in spawned_pid. Further
# arguments go to the service as they are.
spawn_service() {  # mode port data-dir [service-args...]
  local mode=$1 port=$2 dir=$3
  shift 3
  (cd "$local_service_dir" && exec node --import tsx src/main.ts --mode "$mode" --port "$port" --data-dir "$dir" "$@") &
  spawned_pid=$!
}

# Waits up to 30 seconds for the service to answer; fails when it exits first.
wait_service() {  # base-url ca-file pid
  local i
  for i in $(seq 1 150); do
    service_answers "$1" "$2" && return 0
    kill -0 "$3" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

service_pid=""
start_local_service() {  # build-dir
  local_service_settings "$1" || return 0
  if service_answers "$service_base" "$service_ca"; then
    echo "run-app: using the local service that already answers at $service_base"
    return 0
  fi
  local data_dir
  data_dir=$(dirname "$(dirname "$service_ca")")  # the CA lives in <data>/tls/ca.pem
  echo "run-app: the local service keeps its data in $data_dir"
  spawn_service run "$service_port" "$data_dir"
  service_pid=$spawned_pid
  if ! wait_service "$service_base" "$service_ca" "$service_pid"; then
    echo "run-app: the local service did not start or answer (see above)" >&2
    stop_local_service
    return 1
  fi
}

stop_local_service() {
  [ -n "$service_pid" ] || return 0
  kill "$service_pid" 2>/dev/null || true
  wait "$service_pid" 2>/dev/null || true
  service_pid=""
}

# For a test harness inside a private mount namespace: the service where the build's CA-file
# setting expects its authority (a private mount over that directory), and a second one whose
# authority nothing trusts. Exports QUVO_TEST_SERVICE_URL, QUVO_TEST_SERVICE_CONTROL_URL (the
# trusted one's control interface, which hands out sign-in codes) and
# QUVO_TEST_UNTRUSTED_SERVICE_URL, and adds both process ids to the array named by the third
# argument.
start_test_services() {  # build-dir work-dir pid-array-name untrusted-port
  [ -d "$local_service_dir/node_modules" ] && local_service_settings "$1" || return 0
  local -n ids=$3
  local data_dir
  data_dir=$(dirname "$(dirname "$service_ca")")
  mkdir -p "$data_dir" "$2/service" "$2/untrusted-service"
  mount --bind "$2/service" "$data_dir"
  local control_port=$(($4 + 1))
  spawn_service test "$service_port" "$data_dir" --control-port "$control_port" >"$2/service.log" 2>&1
  ids+=("$spawned_pid")
  wait_service "$service_base" "$service_ca" "$spawned_pid" || { cat "$2/service.log" >&2; return 1; }
  local other="https://localhost:$4/api/users"
  spawn_service test "$4" "$2/untrusted-service" >"$2/untrusted-service.log" 2>&1
  ids+=("$spawned_pid")
  wait_service "$other" "$2/untrusted-service/tls/ca.pem" "$spawned_pid" || { cat "$2/untrusted-service.log" >&2; return 1; }
  export QUVO_TEST_SERVICE_URL="$service_base" QUVO_TEST_UNTRUSTED_SERVICE_URL="$other"
  export QUVO_TEST_SERVICE_CONTROL_URL="http://127.0.0.1:$control_port"
}
