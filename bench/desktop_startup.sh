#!/usr/bin/env bash
# The desktop game under Xvfb against the faster of the two desktop patience
# collections a Linux player would otherwise use, measured the same way: its
# window 182 ms after start with 160 ms of CPU used, a peak RSS of 106 MiB and
# 0.5 % of a core while idle. Targets: a tenth of the time and CPU, an eighth
# of the memory, no more idle CPU.
#   desktop_startup.sh KESTREL PROBE [STARTS]
# Each path is measured over STARTS starts (medians), then once idle for 10 s
# on the title and 10 s on a dealt table, then over 16 cards drawn from the
# stock (each a new frame): SDL's plain window surface (what the game asks
# for) and its OpenGL path (SDL_FRAMEBUFFER_ACCELERATION=opengl).
set -euo pipefail
kestrel=$1 probe=$2 starts=${3:-7}
work=$(mktemp -d /tmp/kestrel-desktop.XXXXXX)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
until [ -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=:$(cat "$work/display") XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"

field() { awk -v name="$1" '$1 == name { print $2 }' "$2"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {
  local name=$1 out=$work/$1
  for run in $(seq "$starts"); do "$probe" "$kestrel" 0 >"$out.$run"; sleep 0.5; done
  "$probe" "$kestrel" 10 >"$out.idle"
  local title cpu rss idle_title idle_table draw
  title=$(for run in $(seq "$starts"); do field title_ms "$out.$run"; done | median)
  cpu=$(for run in $(seq "$starts"); do field title_cpu_ms "$out.$run"; done | median)
  rss=$(field peak_rss_kib "$out.idle")
  idle_title=$(field idle_title_pct "$out.idle")
  idle_table=$(field idle_table_pct "$out.idle")
  draw=$(field draw_cpu_ms "$out.idle")
  awk -v n="$name" -v t="$title" -v c="$cpu" -v r="$rss" -v it="$idle_title" -v id="$idle_table" -v d="$draw" 'BEGIN {
    printf "%s\n  title on screen %.1f ms (x%.3f), CPU to the title %.1f ms (x%.3f), peak RSS %.1f MiB (x%.3f)\n",
           n, t, t / 182, c, c / 160, r / 1024, r / 1024 / 106
    printf "  idle %.2f %% of a core on the title (x%.2f), %.2f %% on a dealt table (x%.2f); %.2f ms of CPU per card drawn\n",
           it, it / 0.5, id, id / 0.5, d }'
}

echo "desktop game under Xvfb; medians of $starts starts; x = the figure over the faster collection's"
echo "(182 ms to its window, 160 ms of CPU, 106 MiB peak RSS, 0.5 % of a core idle)"
measure "window surface"
[ -n "${SKIP_GL:-}" ] || SDL_FRAMEBUFFER_ACCELERATION=opengl measure "OpenGL"
