#!/usr/bin/env bash
# The desktop game under Xvfb against the faster of the two desktop patience
# collections a Linux player would otherwise use, measured the same way: its
# window 182 ms after start with 160 ms of CPU used, a peak RSS of 106 MiB and
# 0.5 % of a core while idle. Targets: a tenth of the time and CPU, an eighth
# of the memory, no more idle CPU.
#   desktop_startup.sh BIN_DIR [STARTS]
# BIN_DIR holds kestrel, kestrel-desktop-probe and the two floors,
# kestrel-floor-xlib and kestrel-floor-sdl: bare programs that show a picture
# the size of the game's window, straight through Xlib and through SDL's
# window surface, started and measured in the same run as the game.
# Each program is measured over STARTS starts (15 by default; medians), the
# game's taking turns with the floors'; the game then once
# idle for 10 s on the title and 10 s on a dealt table, over 16 cards drawn
# from the stock (each a new frame), and idle for 10 s with the stock empty,
# on SDL's plain window surface (what the game asks for) and, unless SKIP_GL
# is set, its OpenGL path (SDL_FRAMEBUFFER_ACCELERATION=opengl). Last, a
# second start while the game runs, from its start to its end with 0 once it
# has asked the first to come forward, beside its floor: `kestrel --version`,
# the same program started and ended at once.
set -euo pipefail
bin=$1 starts=${2:-15}
probe=$bin/kestrel-desktop-probe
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
export DISPLAY=:$(cat "$work/display") XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data
# Kept deals and settings stay in the scratch folder, never the user's.
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A player who has opened the keys panel before: the title bar no longer points at F1.
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/kestrel"
printf 'kestrel-settings 1\nwinnable=off\ndeck=classic\nsound=on\nkeys-seen=yes\n' >"$XDG_CONFIG_HOME/kestrel/settings"

field() { awk -v name="$1" '$1 == name { print $2 }' "$2"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# STARTS starts of each program, the programs taking turns, so that a
# machine growing busier or quieter as the run goes weighs on each alike.
take_turns() {
  for run in $(seq "$starts"); do
    for program in "$@"; do
      rm -rf "$XDG_STATE_HOME"; "$probe" "$program" 0 >"$work/$(basename "$program").$run"; sleep 0.5
    done
  done
}
# The medians of one program's starts: "title_ms cpu_ms rss_kib".
medians_of() {
  local out=$work/$(basename "$1")
  for name in title_ms title_cpu_ms peak_rss_kib; do
    for run in $(seq "$starts"); do field "$name" "$out.$run"; done | median
  done | tr '\n' ' '
}
starts_of() { take_turns "$1"; medians_of "$1"; }

take_turns "$bin/kestrel-floor-xlib" "$bin/kestrel-floor-sdl" "$bin/kestrel"
read -r xlib_ms xlib_cpu xlib_rss <<<"$(medians_of "$bin/kestrel-floor-xlib")"
read -r sdl_ms sdl_cpu sdl_rss <<<"$(medians_of "$bin/kestrel-floor-sdl")"

# measure NAME [MEDIANS]: the game's figures; its starts' medians are
# taken now unless given (the window surface's were taken beside the floors').
measure() {
  local name=$1 medians=${2:-} title cpu rss
  [ -n "$medians" ] || medians=$(starts_of "$bin/kestrel")
  read -r title cpu rss <<<"$medians"
  rm -rf "$XDG_STATE_HOME"  # a fresh game: the title's tap deals
  "$probe" "$bin/kestrel" 10 >"$work/idle"
  awk -v n="$name" -v t="$title" -v c="$cpu" -v r="$(field peak_rss_kib "$work/idle")" \
      -v it="$(field idle_title_pct "$work/idle")" -v id="$(field idle_table_pct "$work/idle")" \
      -v d="$(field draw_cpu_ms "$work/idle")" -v ie="$(field idle_empty_pct "$work/idle")" \
      -v st="$sdl_ms" -v sc="$sdl_cpu" 'BEGIN {
    printf "%s\n  title on screen %.1f ms (x%.3f; x%.2f the SDL floor), CPU to the title %.1f ms (x%.3f; x%.2f the SDL floor)\n",
           n, t, t / 182, t / st, c, c / 160, c / sc
    printf "  peak RSS %.1f MiB (x%.3f), after the idle and drawing below\n", r / 1024, r / 1024 / 106
    printf "  idle %.2f %% of a core on the title (x%.2f), %.2f %% on a dealt table (x%.2f), %.2f %% with the stock empty (x%.2f)\n",
           it, it / 0.5, id, id / 0.5, ie, ie / 0.5
    printf "  %.2f ms of CPU per card drawn\n", d }'
}

echo "desktop game under Xvfb; medians of $starts starts; x = the figure over the faster collection's"
echo "(182 ms to its window, 160 ms of CPU, 106 MiB peak RSS, 0.5 % of a core idle)"
awk -v xt="$xlib_ms" -v xc="$xlib_cpu" -v xr="$xlib_rss" -v st="$sdl_ms" -v sc="$sdl_cpu" -v sr="$sdl_rss" 'BEGIN {
  printf "floor, bare Xlib: picture on screen %.1f ms (x%.3f), CPU %.1f ms (x%.3f), peak RSS %.1f MiB\n",
         xt, xt / 182, xc, xc / 160, xr / 1024
  printf "floor, bare SDL window surface: picture on screen %.1f ms (x%.3f), CPU %.1f ms (x%.3f), peak RSS %.1f MiB\n",
         st, st / 182, sc, sc / 160, sr / 1024 }'
measure "window surface" "$(medians_of "$bin/kestrel")"
[ -n "${SKIP_GL:-}" ] || SDL_FRAMEBUFFER_ACCELERATION=opengl measure "OpenGL"

# The second start, over STARTS starts (medians, in ms).
"$bin/kestrel" >/dev/null 2>&1 &
first=$!
timeout 30 xdotool search --sync --onlyvisible --pid "$first" >/dev/null || { echo "desktop_startup: the first kestrel showed no window" >&2; exit 1; }
for run in $(seq "$starts"); do
  started=$(date +%s%N)
  "$bin/kestrel" >/dev/null 2>&1 || { echo "desktop_startup: a second kestrel ended with $?" >&2; exit 1; }
  ended=$(date +%s%N)
  "$bin/kestrel" --version >/dev/null
  awk -v a="$started" -v b="$ended" -v c="$(date +%s%N)" 'BEGIN { printf "%.3f %.3f\n", (b - a) / 1e6, (c - b) / 1e6 }'
done >"$work/second"
kill "$first"
wait "$first" 2>/dev/null || true
second_ms=$(awk '{ print $1 }' "$work/second" | median) floor_ms=$(awk '{ print $2 }' "$work/second" | median)
awk -v s="$second_ms" -v f="$floor_ms" 'BEGIN {
  printf "second start, raising the first: %.1f ms to its end (x%.2f the floor, kestrel --version: %.1f ms)\n", s, s / f, f }'
