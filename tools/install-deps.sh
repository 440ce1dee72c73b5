#!/usr/bin/env bash
# Installs the Debian packages of one group, and of the groups it builds on:
#
#   tools/install-deps.sh play   building the game and the profile server, playing, and
#                                `cpack -G DEB` (what tools/play.sh needs)
#   tools/install-deps.sh test   play, plus the test suite, the benchmarks, the sanitizer and
#                                fuzz builds, and the install and packaging checks (what
#                                tools/test.sh needs); the default
#
# Idempotent: apt-get runs only when something is missing.
set -euo pipefail

group=${1:-test}

play_packages=(
  cmake ninja-build g++ ccache pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  libpugixml-dev nlohmann-json3-dev libcurl4-openssl-dev libsqlite3-dev
  libgif-dev libspdlog-dev libfmt-dev libcli11-dev libfontconfig-dev fonts-dejavu-core
  # The profile server: its HTTP layer (the tests' loopback servers use it too) and the
  # hashing of its credentials and sessions.
  libcpp-httplib-dev libsodium-dev
  # The profile server's engines for many machines: PostgreSQL (libpq) and Redis (hiredis).
  libpq-dev libhiredis-dev
  # msgfmt compiles the message catalogues (po/*.po) at build time.
  gettext
  # cpack -G DEB: dpkg-shlibdeps (dpkg-dev) and file, which it uses to find the programs.
  dpkg-dev file
)

test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  # The fuzz programs: clang, its sanitizer and libFuzzer runtimes (libclang-rt-dev, which
  # clang only recommends), and llvm-symbolizer for readable sanitizer reports (llvm).
  clang libclang-rt-dev llvm
  # tools/check-install.sh: the menu entry, the package and the metainfo checkers, and a
  # virtual X server with xdotool and xprop (x11-utils) for the window checks; python3 for the
  # small helpers.
  desktop-file-utils lintian appstream xvfb xdotool x11-utils python3
  # The real PostgreSQL and Redis the profile server's tests and benchmarks start on
  # 127.0.0.1 (tools/services.sh).
  postgresql redis-server
)

case "$group" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  -h|--help) sed -n '2,9p' "$0"; exit 0 ;;
  *) echo "install-deps: unknown group '$group' (play or test)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all $group packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
