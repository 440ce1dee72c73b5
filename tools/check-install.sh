#!/usr/bin/env bash
# Checks that the game installs and runs as players get it: builds the release preset, makes
# the .deb, unpacks it into a throw-away root (dpkg-deb -x: no root rights, the real system is
# not touched) and runs the unpacked game headless from there with empty data and config
# folders; then does the same for `cmake --install` into a temporary prefix. The game must find
# its assets in the installed share folder, never in the source tree. lintian checks both
# packages and appstreamcli the metainfo; tools/check-window.sh checks the installed game's
# window under a virtual X server.
#
#   tools/check-install.sh                  # build/release, as `cmake --preset release` makes it
#   BLOCKPUZZLE_BUILD_DIR=build/x tools/check-install.sh   # the release preset in another folder
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)

say() { echo "check-install: $*"; }
fail() {
  echo "check-install: FAILED: $*" >&2
  exit 1
}

# ---- Build and package ------------------------------------------------------------------
# As in CI, a warning fails the build here (tools/play.sh builds the same preset without that).
if [ -n "${BLOCKPUZZLE_BUILD_DIR:-}" ]; then
  build=$BLOCKPUZZLE_BUILD_DIR
  cmake --preset release -B "$build" -DBLOCKPUZZLE_WERROR=ON >/dev/null
  cmake --build "$build"
else
  build=build/release
  cmake --preset release -DBLOCKPUZZLE_WERROR=ON >/dev/null
  cmake --build --preset release
fi
build=$(cd "$build" && pwd)

version=$("$build/blockpuzzle" --version)
version=${version#blockpuzzle }
arch=$(dpkg --print-architecture)
deb="$build/blockpuzzle_${version}_${arch}.deb"
server_deb="$build/blockpuzzle-profile-server_${version}_${arch}.deb"
rm -f "$build"/blockpuzzle*.deb
(cd "$build" && cpack -G DEB >/dev/null)
for package in "$deb" "$server_deb"; do
  [ -f "$package" ] || fail "cpack made no $(basename "$package")"
done
say "made $(basename "$deb") and $(basename "$server_deb")"

work=$(mktemp -d "${TMPDIR:-/tmp}/bp-check-install.XXXXXX")
trap 'rm -rf "$work"' EXIT

# ---- The packages' control fields -----------------------------------------------------------
field() { dpkg-deb -f "$1" "$2"; }
[ "$(field "$deb" Package)" = blockpuzzle ] || fail "Package is '$(field "$deb" Package)'"
[ "$(field "$server_deb" Package)" = blockpuzzle-profile-server ] || fail "the server's Package is '$(field "$server_deb" Package)'"
for package in "$deb" "$server_deb"; do
  [ "$(field "$package" Version)" = "$version" ] || fail "Version is '$(field "$package" Version)', the game says $version"
  [ -n "$(field "$package" Maintainer)" ] || fail "$(basename "$package"): no Maintainer"
  [ -n "$(field "$package" Description)" ] || fail "$(basename "$package"): no Description"
done
[ "$(field "$deb" Section)" = games ] || fail "Section is '$(field "$deb" Section)'"
[ "$(field "$server_deb" Section)" = net ] || fail "the server's Section is '$(field "$server_deb" Section)'"
depends=$(field "$deb" Depends)
for needed in fonts-dejavu-core libsdl2-2.0-0 libsdl2-ttf-2.0-0 libsqlite3-0 libcurl4; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done
# Every dependency names a package this machine has installed, or one that an installed
# package provides (libspdlog1.10 provides libspdlog1.10-fmt9), so the list is real.
installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Provides}\n' | awk '$1 == "ii" { $1 = ""; print }' |
            tr ', ' '\n\n' | sed 's/(.*//; /^$/d' | sort -u)
while IFS= read -r dep; do
  name=${dep%% *}
  grep -qxF "$name" <<<"$installed" || fail "Depends names $name, which no package installed here provides"
done < <( (field "$deb" Depends; echo ","; field "$server_deb" Depends) | tr ',' '\n' | sed 's/^ *//; /^$/d')
say "control fields fine; Depends: $depends"

# One program in each package: the game where Debian keeps games, the server in bin/; no
# tests, benchmarks or build tools.
programs() { dpkg-deb -c "$1" | awk '{print $NF}' | grep -E '^\./usr/(s?bin|games)/.+' | sort | tr '\n' ' '; }
[ "$(programs "$deb")" = "./usr/games/blockpuzzle " ] || fail "unexpected programs in the game's package: $(programs "$deb")"
[ "$(programs "$server_deb")" = "./usr/bin/blockpuzzle-profile-server " ] ||
  fail "unexpected programs in the server's package: $(programs "$server_deb")"

# What a distribution checks: lintian finds no error and no warning in either package.
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning --tag-display-limit 0 "$deb" "$server_deb" ||
    fail "lintian reports errors or warnings (above)"
  say "lintian: no errors, no warnings"
else
  say "lintian is not installed (tools/install-deps.sh test); skipping that check"
fi

# ---- One installed tree ------------------------------------------------------------------
png_size() {  # width x height from a PNG's header
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"
}

check_tree() {  # $1: the prefix (…/usr for the package), $2: what it is, $3: the game's folder (bin or games)
  local prefix=$1 what=$2 game="$1/$3/blockpuzzle"
  say "$what: $prefix"
  for f in "$3/blockpuzzle" bin/blockpuzzle-profile-server share/blockpuzzle/assets/UIScreens/MainScreen.json \
           share/blockpuzzle/assets/sounds/music_loop.wav share/blockpuzzle/assets/sounds/click.wav \
           share/applications/blockpuzzle.desktop share/metainfo/com.example.blockpuzzle.metainfo.xml \
           share/man/man6/blockpuzzle.6.gz share/man/man1/blockpuzzle-profile-server.1.gz; do
    [ -e "$prefix/$f" ] || fail "$what: $f is missing"
  done
  for size in 64 256; do
    local icon="$prefix/share/icons/hicolor/${size}x${size}/apps/blockpuzzle.png"
    [ -f "$icon" ] || fail "$what: no ${size}x${size} icon"
    [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$what: $icon is $(png_size "$icon")"
  done

  local desktop="$prefix/share/applications/blockpuzzle.desktop"
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "$what: desktop-file-validate rejects the menu entry"
  else
    say "desktop-file-validate is not installed (package desktop-file-utils); skipping that check"
  fi
  for line in "Name=Block Puzzle" "Exec=blockpuzzle" "Icon=blockpuzzle" "Terminal=false" "Categories=Game;LogicGame;"; do
    grep -qxF "$line" "$desktop" || fail "$what: the menu entry lacks '$line'"
  done

  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/com.example.blockpuzzle.metainfo.xml" >/dev/null ||
      fail "$what: appstreamcli rejects the metainfo"
  else
    say "appstreamcli is not installed (package appstream); skipping the metainfo check"
  fi

  [ "$("$game" --version)" = "blockpuzzle $version" ] || fail "$what: --version"
  "$prefix/bin/blockpuzzle-profile-server" --help >/dev/null || fail "$what: the profile server does not start"

  # The game as a player starts it: no flags, no BLOCKPUZZLE_ASSETS, fresh data and config
  # folders, started from an unrelated folder.
  local home="$work/home-$RANDOM"
  mkdir -p "$home/data" "$home/config"
  local out
  out=$(cd "$home" && env -u BLOCKPUZZLE_ASSETS HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
          XDG_STATE_HOME="$home/state" XDG_CACHE_HOME="$home/cache" \
          SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
          "$game" --headless --script - 2>"$home/stderr" <<<$'wait 1\nprint stack\nquit') ||
    { cat "$home/stderr" >&2; fail "$what: the headless run failed"; }
  [ "$out" = MainScreen ] || { cat "$home/stderr" >&2; fail "$what: expected MainScreen, got '$out'"; }
  local log="$home/state/blockpuzzle/blockpuzzle.log"
  [ -f "$log" ] || fail "$what: no log in the fresh state folder (\$XDG_STATE_HOME/blockpuzzle)"
  [ ! -e "$home/data/blockpuzzle/blockpuzzle.log" ] || fail "$what: a log in the data folder"
  local assets
  assets=$(realpath "$prefix/share/blockpuzzle/assets")
  grep -qF "paths: assets from $assets" "$log" ||
    { grep -F "paths:" "$log" >&2 || true; fail "$what: the game did not take its assets from $assets"; }
  ! grep -qF "$repo/assets" "$log" || fail "$what: the log mentions the source tree's assets"
  say "$what: opens on MainScreen with the assets from $assets"
}

# The package, unpacked into a throw-away root, then moved elsewhere: nothing in it may
# depend on where it was unpacked.
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -x "$server_deb" "$work/root"
check_tree "$work/root/usr" "unpacked .debs" games
cp -a "$work/root" "$work/moved-root"
rm -rf "$work/root"
check_tree "$work/moved-root/usr" "unpacked .debs, moved" games

# cmake --install into a temporary prefix.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_tree "$work/prefix" "cmake --install" bin

# ---- The window, as a desktop user meets it (a virtual X server, xdotool) ---------------
tools/check-window.sh "$work/prefix/bin/blockpuzzle" "$work/window"

say "all fine"
