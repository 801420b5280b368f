#!/usr/bin/env bash
# Figures of the desktop game under Xvfb: time from process start to the
# title on screen, peak memory, and the CPU an idle game uses over 10 s with
# a full stock and with an empty one (the cross is presented every step).
#   measure_desktop.sh KESTREL KESTREL_SIM XPROBE DEVICE_ROOT
# SDL_FRAMEBUFFER_ACCELERATION=opengl in the environment measures SDL's
# OpenGL path instead of the plain window surface.
set -uo pipefail
kestrel=$1 sim=$2 probe=$3 device=$4
work=$(mktemp -d /tmp/kestrel-measure.XXXXXX)
pids=()
cleanup() {
  local i
  for (( i = ${#pids[@]} - 1; i >= 0; i-- )); do kill "${pids[i]}" 2>/dev/null; wait "${pids[i]}" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
tap() { xdotool mousemove --window "$1" "$2" "$3" mousedown 1 sleep 0.1 mouseup 1 sleep 0.05; }

printf 'step 2\n' | "$sim" --root "$device" --frames "$work/sim" >/dev/null
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
until [ -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=:$(cat "$work/display") XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"

for run in 1 2 3 4 5; do
  started=$(now_ms)
  "$kestrel" 2>/dev/null &
  pid=$!
  # SDL's OpenGL path may make its window anew: look again until the title shows.
  until window=$("$probe" window "$pid" 30000) && "$probe" shows "$window" "$work/sim/final.png" 1000 2>/dev/null; do
    [ $(( $(now_ms) - started )) -lt 30000 ] || exit 1
  done
  echo "start to title: $(( $(now_ms) - started )) ms"
  [ "$run" -lt 5 ] && { kill "$pid"; wait "$pid"; sleep 1; }
done
pids+=($pid)
tap "$window" 240 580  # deal (a touch at (120, 290) lies in no play zone)
sleep 1
before=$(cpu_ticks "$pid"); sleep 10; after=$(cpu_ticks "$pid")
echo "idle, full stock: $(( (after - before) * 10 )) ms of CPU in 10 s"
for draw in $(seq 16); do tap "$window" 20 580; done
sleep 1
before=$(cpu_ticks "$pid"); sleep 10; after=$(cpu_ticks "$pid")
echo "idle, empty stock: $(( (after - before) * 10 )) ms of CPU in 10 s"
grep VmHWM "/proc/$pid/status"
