#!/usr/bin/env bash
# Installs what building and playing need (tools/install-deps.sh play), builds the release
# preset (the game, the profile server, the icons and the sounds: everything `cpack -G DEB`
# packs) and starts the game in a window. Arguments go to the game (--help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh play
# Warnings stay warnings for players; CI's builds turn them into errors.
cmake --preset release -DBLOCKPUZZLE_WERROR=OFF
cmake --build --preset release
exec build/release/blockpuzzle "$@"
