#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and be tested.
# Idempotent: apt-get runs only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev
  libgif-dev libspdlog-dev libfmt-dev libcli11-dev libfontconfig-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libcpp-httplib-dev libsodium-dev libbenchmark-dev
  # The fuzz programs: clang, its sanitizer and libFuzzer runtimes (libclang-rt-dev, which
  # clang only recommends), and llvm-symbolizer for readable sanitizer reports (llvm).
  clang libclang-rt-dev llvm
  desktop-file-utils
  # The profile server's engines for many machines (libpq, hiredis) and the real PostgreSQL and
  # Redis its tests and benchmarks start on 127.0.0.1 (tools/services.sh).
  libpq-dev libhiredis-dev postgresql redis-server
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
