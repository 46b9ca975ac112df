#!/usr/bin/env bash
# Runs the `net` tests inside a private mount and network namespace: loopback only, a hosts
# file with public-looking *.test names, a test CA made now, and the real peers on loopback.
# Usage: tests/net/run-with-peers.sh <build-dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: run-with-peers.sh <build-dir>}" && pwd)

if [ -z "${QUVO_NET_NS:-}" ]; then
  exec unshare --mount --net --propagation private -- env QUVO_NET_NS=1 "$0" "$@"
fi

ip link set lo up
work=$(mktemp -d /tmp/quvo-net.XXXXXX)
chmod 755 "$work"  # squid and its helper run as the proxy user
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Names for every peer: a loopback address always goes direct, so proxied tests need names.
# xn--bcher-kva.test is "bücher.test" in its ASCII form.
names="origin.test other.test echo.test proxy.test socks.test squid.test sq503.test xn--bcher-kva.test"
printf '127.0.0.1 localhost %s\n::1 localhost\n' "$names" >"$work/hosts"
mount --bind "$work/hosts" /etc/hosts
# Every other name is asked of a resolver that never answers (the origin's DNS sink).
echo "nameserver 127.0.0.53" >"$work/resolv.conf"
mount --bind "$work/resolv.conf" /etc/resolv.conf

# A test CA, a certificate for the peers, and a CA bundle that trusts it.
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quvo test CA" \
  -keyout "$work/ca.key" -out "$work/ca.pem" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -subj "/CN=origin.test" \
  -keyout "$work/peer.key" -out "$work/peer.csr" 2>/dev/null
printf 'subjectAltName=%s\n' "$(echo "$names" | sed 's/\([^ ]*\)/DNS:\1/g; s/ /,/g')" >"$work/san.ext"
openssl x509 -req -in "$work/peer.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" -CAcreateserial \
  -days 2 -extfile "$work/san.ext" -out "$work/peer.pem" 2>/dev/null
cat /etc/ssl/certs/ca-certificates.crt "$work/ca.pem" >"$work/bundle.pem"
mount --bind "$work/bundle.pem" /etc/ssl/certs/ca-certificates.crt

start() {  # name, command...
  local name=$1
  shift
  "$@" >"$work/$name.log" 2>&1 &
  pids+=($!)
}
wait_port() {  # port
  local i
  for i in $(seq 1 200); do
    (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
    sleep 0.05
  done
  echo "harness: nothing listens on port $1" >&2
  return 1
}

start origin python3 "$here/origin.py" --http 18080 --https 18443 \
  --cert "$work/peer.pem" --key "$work/peer.key" --dns 127.0.0.53

# tinyproxy: 18888 with basic auth, 18889 open (the system proxy's).
tinyproxy_conf() {  # port, extra lines
  printf 'Port %s\nListen 127.0.0.1\nTimeout 30\nMaxClients 50\nAllow 127.0.0.1\nLogLevel Info\n%s\n' "$1" "$2"
}
tinyproxy_conf 18888 "BasicAuth quvo s3cret" >"$work/tinyproxy-auth.conf"
tinyproxy_conf 18889 "" >"$work/tinyproxy-open.conf"
start tinyproxy-auth tinyproxy -d -c "$work/tinyproxy-auth.conf"
start tinyproxy-open tinyproxy -d -c "$work/tinyproxy-open.conf"

# microsocks: 11080 with a plain user, 11081 with a user name holding ":", and 11082 that
# resolves names the client cannot (its own hosts file), for socks5 against socks5h.
start socks microsocks -i 127.0.0.1 -p 11080 -u quvo -P s3cret
start socks-colon microsocks -i 127.0.0.1 -p 11081 -u "us:er" -P "pa:ss"
printf '127.0.0.1 localhost proxyonly.test\n' >"$work/hosts-socks"
start socks-own-dns unshare --mount --propagation private -- sh -c \
  "mount --bind '$work/hosts-socks' /etc/hosts && exec microsocks -i 127.0.0.1 -p 11082"

# stunnel: TLS on 18444 in front of the authenticating tinyproxy (the https proxy scheme).
cat >"$work/stunnel.conf" <<CONF
foreground = yes
pid =
[https-proxy]
accept = 127.0.0.1:18444
connect = 127.0.0.1:18888
cert = $work/peer.pem
key = $work/peer.key
CONF
start stunnel stunnel "$work/stunnel.conf"

# squid on 18890: sq503.test points where nothing listens (503); "Cache-Control:
# only-if-cached" on a miss gives 504. On 18891 it asks for basic auth and answers 407
# (tinyproxy answers a failed login with 401).
printf '127.0.0.2 sq503.test\n127.0.0.1 origin.test other.test echo.test\n' >"$work/hosts-squid"
mkdir -p "$work/squid"
chown proxy:proxy "$work/squid" 2>/dev/null || true
echo "quvo:$(openssl passwd -apr1 s3cret)" >"$work/squid/passwd"
chmod 644 "$work/squid/passwd"
cat >"$work/squid.conf" <<CONF
http_port 127.0.0.1:18890
http_port 127.0.0.1:18891
auth_param basic program /usr/lib/squid/basic_ncsa_auth $work/squid/passwd
auth_param basic realm quvo
acl authport localport 18891
acl authed proxy_auth REQUIRED
http_access deny authport !authed
http_access allow all
cache deny all
hosts_file $work/hosts-squid
dns_nameservers 127.0.0.53
pid_filename $work/squid/squid.pid
cache_log $work/squid/cache.log
access_log none
cache_store_log none
coredump_dir $work/squid
connect_timeout 2 seconds
shutdown_lifetime 0 seconds
CONF
start squid squid -N -f "$work/squid.conf"

for port in 18080 18443 18888 18889 11080 11081 11082 18444 18890 18891; do wait_port "$port"; done

# The local service where the build's CA-file setting expects its authority, and one whose
# authority nothing trusts (tools/local-service.sh).
source "$here/../../tools/local-service.sh"
start_test_services "$build" "$work" pids 47444

# GSettings for the system-proxy tests that ask for it (keyfile backend in this directory).
mkdir -p "$work/gsettings/glib-2.0/settings"
cat >"$work/gsettings/glib-2.0/settings/keyfile" <<CONF
[system/proxy]
mode='manual'

[system/proxy/http]
host='proxy.test'
port=18889
CONF
export QUVO_NET_GSETTINGS_HOME="$work/gsettings"
export QUVO_NET_WORK="$work"
# Every other test sees a system without a configured proxy.
export GSETTINGS_BACKEND=memory
unset HTTP_PROXY http_proxy HTTPS_PROXY https_proxy ALL_PROXY all_proxy NO_PROXY no_proxy

# From the network tests' own folder, so that their ctest records stay apart from those of
# layers run beside.
ctest --test-dir "$build/tests/net" -L net --output-on-failure -j 4
