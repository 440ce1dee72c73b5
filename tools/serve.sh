#!/usr/bin/env bash
# Installs what is missing, builds the local profile server and runs it on 127.0.0.1:8470,
# the address the game uses by default. Extra arguments go to the server (--help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh play
cmake --preset release -DBLOCKPUZZLE_WERROR=OFF
cmake --build --preset release --target blockpuzzle-profile-server
exec build/release/tools/profile_server/blockpuzzle-profile-server "$@"
