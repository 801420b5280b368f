#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that
# are missing; what is already installed is left alone. Then the browser
# tests' one npm package, pinned (tests/web/package-lock.json), into the
# build folder ($1, build by default); no browser is downloaded, the tests
# drive Debian's Chromium.
set -euo pipefail
build="${1:-build}"
packages=(cmake ninja-build g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
          clang libclang-rt-14-dev libsdl2-dev xvfb xdotool x11-apps imagemagick
          emscripten chromium)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
# Debian's npm, unless a node of another source brought its own.
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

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
