#!/usr/bin/env bash
# kestrel.exe under Wine beside kestrel on Linux, both in the same Xvfb:
# the program's size (stripped), the time from start to the title on the
# window, pixel for pixel, and the resident memory of the game's process on
# the title. Under Wine the time and memory include Wine's own start and
# DLLs, so the ratios say how much dearer the Windows program is to run
# here, not on Windows.
#   windows_bench.sh NATIVE_BUILD WINDOWS_BUILD [STARTS]
set -euo pipefail
native=$(cd "$1" && pwd) windows=$(cd "$2" && pwd) starts=${3:-5}
probe=$native/bin/kestrel-xprobe wine_run=$(dirname "$0")/../tools/wine-run.sh
prefix=$windows/wine-prefix
work=$(mktemp -d /tmp/kestrel-windows-bench.XXXXXX)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

printf 'step 2\n' >"$work/script"
"$native/bin/kestrel-sim" --root "$native/device" --frames "$work/sim" --script "$work/script" >/dev/null
title=$work/sim/step-00001.png
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &  # no reset between starts
pids+=($!)
until grep -q "^[0-9]*$" "$work/display" 2>/dev/null; do sleep 0.05; done  # the whole number, its line ended
export DISPLAY=:$(cat "$work/display") XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
export XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
WINEPREFIX=$prefix "${KESTREL_WINESERVER:-/usr/lib/wine/wineserver}" -w 2>/dev/null  # a server that saw no display ends first
"$wine_run" "$prefix" cmd /c exit 0  # booted before any clock starts

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start: "title_ms rss_kib", then the game is ended.
one_start() {
  local started pid window shown rss
  started=$(now_ms)
  "$@" >/dev/null 2>&1 &
  pid=$!
  window=$("$probe" window "$pid" 60000)
  "$probe" shows "$window" "$title" 60000 >/dev/null
  shown=$(( $(now_ms) - started ))
  sleep 1
  rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$shown $rss"
}

measure() {
  local name=$1 i
  shift
  for (( i = 0; i < starts; i++ )); do one_start "$@"; done >"$work/$name"
}

cp "$native/bin/kestrel" "$work/kestrel.native"
strip "$work/kestrel.native"
x86_64-w64-mingw32-strip -o "$work/kestrel.exe" "$windows/bin/kestrel.exe"
linux_size=$(stat -c %s "$work/kestrel.native") wine_size=$(stat -c %s "$work/kestrel.exe")
measure linux "$native/bin/kestrel"
measure wine "$wine_run" "$prefix" "$windows/bin/kestrel.exe"
linux_ms=$(cut -d' ' -f1 "$work/linux" | median) wine_ms=$(cut -d' ' -f1 "$work/wine" | median)
linux_kib=$(cut -d' ' -f2 "$work/linux" | median) wine_kib=$(cut -d' ' -f2 "$work/wine" | median)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); medians of $starts starts"
printf '%-28s %12s %12s %7s\n' "" Linux Wine ratio
printf '%-28s %12s %12s %7s\n' "program size, stripped (B)" "$linux_size" "$wine_size" "$(ratio "$wine_size" "$linux_size")"
printf '%-28s %12s %12s %7s\n' "start to the title (ms)" "$linux_ms" "$wine_ms" "$(ratio "$wine_ms" "$linux_ms")"
printf '%-28s %12s %12s %7s\n' "game process RSS (KiB)" "$linux_kib" "$wine_kib" "$(ratio "$wine_kib" "$linux_kib")"
