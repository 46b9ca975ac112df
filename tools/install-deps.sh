#!/usr/bin/env bash
# Installs what the build and the tests need (`run`: only what building and running needs;
# `test`, the default: everything), Debian packages by name, then the interface's and the
# local service's npm packages from their lock files. Safe to run again: it only
# installs what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

# What building and running the program needs (`make run`).
RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libcurl4-openssl-dev nlohmann-json3-dev libbrotli-dev zlib1g-dev libidn2-dev libsodium-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libsecret-1-dev libglib2.0-bin
  # the local service's certificates and start-up check
  curl openssl ca-certificates
  # a display, a session bus and a keyring when the machine has none
  xvfb xauth openbox dbus dbus-x11 gnome-keyring gsettings-desktop-schemas fonts-dejavu-core
)

# What the tests, the lint step and the tools add (`make test`).
TEST_PACKAGES=(
  clang-format clang-tidy imagemagick icnsutils brotli
  # test peers and harness; clang and its libFuzzer runtime for the fuzz targets
  clang libclang-rt-14-dev
  iproute2 util-linux procps psmisc
  tinyproxy microsocks dante-server squid stunnel4 python3
  xdotool x11-utils webkit2gtk-driver libsecret-tools chromium
  # runtimes the generated code samples run on (tests/samples)
  default-jdk-headless golang-go php-cli php-curl ruby mono-mcs libmono-system-net-http4.0-cil python3-requests
  # keys and signatures for the signed self-update's tests
  minisign
  # every core kept busy beside the tests (`make test-stress`)
  stress-ng
)

case "${1:-test}" in
  run) PACKAGES=("${RUN_PACKAGES[@]}") ;;
  test) PACKAGES=("${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}") ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

# One query for every package: what it does not list as installed is missing.
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null | awk '/ install ok installed$/ { print $1 }' || true)
missing=()
for p in "${PACKAGES[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  # The peers are started by the tests themselves, on loopback only.
  for svc in tinyproxy squid danted stunnel4; do
    $SUDO systemctl disable --now "$svc" >/dev/null 2>&1 || $SUDO service "$svc" stop >/dev/null 2>&1 || true
  done
fi

if ! command -v node >/dev/null || [ "$(node -p 'process.versions.node.split(".")[0]')" -lt 20 ]; then
  echo "install-deps: Node.js 20 or later is required (found: $(node --version 2>/dev/null || echo none))" >&2
  exit 1
fi

# Native npm packages (the service's SQLite binding) build against the installed Node's own
# headers instead of downloading them, whatever the user's npm settings say.
node_prefix=$(node -p 'require("path").resolve(process.execPath, "../..")')
if [ -z "${npm_config_nodedir:-}" ] && [ -f "$node_prefix/include/node/node.h" ]; then
  export npm_config_nodedir=$node_prefix
fi

# npm ci only when the lock file changed since the last install: the interface, then the
# local service.
for dir in ui server; do
  if [ -f "$dir/package-lock.json" ]; then
    stamp=$dir/node_modules/.quvo-lock-stamp
    if [ ! -f "$stamp" ] || ! cmp -s "$dir/package-lock.json" "$stamp"; then
      (cd "$dir" && npm ci --no-audit --no-fund --no-update-notifier --loglevel=error)
      cp "$dir/package-lock.json" "$stamp"
    fi
  fi
done
