#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine, in one prefix kept in the
# build folder and booted once, however many tests start at the same time.
# CMake's cross-compiling emulator for the Windows build:
#   wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
# Wine's Mono and Gecko installers are skipped; without Wine it says so and
# fails (never a silent pass).
set -euo pipefail
prefix=$1; shift
wine=${KESTREL_WINE:-/usr/lib/wine/wine64}
if [ ! -x "$wine" ]; then
  echo "wine-run.sh: no Wine at $wine (tools/install-deps.sh installs wine64)" >&2
  exit 127
fi
export WINEPREFIX=$prefix WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=${WINEDEBUG:--all}
mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9
if [ ! -f "$prefix/.booted" ]; then
  "$wine" wineboot --init >/dev/null 2>&1 || { echo "wine-run.sh: wineboot failed in $prefix" >&2; exit 1; }
  touch "$prefix/.booted"
fi
flock -u 9
exec 9>&-
exec "$wine" "$@"
