#!/usr/bin/env bash
# Installs, on Debian or Ubuntu (apt; as root or through sudo), the packages
# the game needs, only those that are missing; what is already installed is
# left alone.
#   install-deps.sh --play      what building and playing needs: a C++
#                               compiler, CMake, Ninja, make, pkg-config,
#                               SDL2 and libpng
#   install-deps.sh [BUILD]     that and what the tests, benchmarks and fuzzers
#                               need (GoogleTest, Google Benchmark, clang,
#                               Xvfb, X tools and the XTest, DAMAGE and
#                               RandR libraries, ImageMagick, Emscripten,
#                               Chromium; mingw-w64, GoogleTest's source,
#                               Wine and zip for the Windows build), then the browser tests' one npm
#                               package, pinned (tests/web/package-lock.json),
#                               into the build folder (build by default); no
#                               browser is downloaded, the tests drive
#                               Debian's Chromium.
set -euo pipefail
play_packages=(g++ cmake ninja-build make pkg-config libsdl2-dev libpng-dev)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev xvfb xdotool x11-apps x11-utils
               libxtst-dev libxdamage-dev libxrandr-dev imagemagick emscripten chromium
               g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 googletest wine64 zip)
play_only=false
if [ "${1:-}" = "--play" ]; then play_only=true; shift; fi
build="${1:-build}"
packages=("${play_packages[@]}")
$play_only || packages+=("${test_packages[@]}")
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
# Debian's npm, unless a node of another source brought its own.
$play_only || command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

$play_only && exit 0

here="$(cd "$(dirname "$0")/.." && pwd)"
tools="$build/web-tools"
wanted="$(sed -n 's/.*"playwright-core": "\(.*\)".*/\1/p' "$here/tests/web/package.json")"
have="$(sed -n 's/^ *"version": "\(.*\)".*/\1/p' "$tools/node_modules/playwright-core/package.json" 2>/dev/null | head -1 || true)"
if [ "$have" != "$wanted" ]; then
  echo "installing: playwright-core $wanted into $tools"
  mkdir -p "$tools"
  cp "$here/tests/web/package.json" "$here/tests/web/package-lock.json" "$tools/"
  (cd "$tools" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
