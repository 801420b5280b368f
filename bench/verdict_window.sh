#!/usr/bin/env bash
# From a move to its verdict on the real window's title, under Xvfb: for each
# seed, `kestrel --deal SEED --verdict` is started, Space deals the seed's
# opening table, and Space again draws from it (the move). Timed on the X
# server's clock from each key press (sent through XTest by kestrel-xprobe):
#   deal:  the dealt table's last frame on the window -> its verdict in the title
#   move:  the key -> the move's frame on the window, and -> its verdict in the title
# Prints the median, p95 and worst of each, beside one display refresh.
#   verdict_window.sh BIN_DIR [FIRST LAST [STEP]]    (seeds FIRST..LAST, every STEP-th; 0 999 1)
# BIN_DIR holds kestrel and kestrel-xprobe. One line per seed ("SEED
# DEAL_MS FRAME_MS VERDICT_MS") also goes to $VERDICT_WINDOW_LOG when it is set,
# as each seed is done. A seed that fails is named on standard error and the
# run goes on; the figures then leave it out, and the run ends with 1.
set -euo pipefail
bin=$(realpath "$1") first=${2:-0} last=${3:-999} step=${4:-1}
probe=$bin/kestrel-xprobe
work=$(mktemp -d /tmp/kestrel-verdict-window.XXXXXX)
xvfb= game=
cleanup() {
  [ -s "$work/xvfb.log" ] && ! kill -0 "$xvfb" 2>/dev/null && echo "Xvfb ended: $(tail -5 "$work/xvfb.log")" >&2
  [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
  [ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
until [ -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=:$(cat "$work/display") XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=dummy
# Kept deals and settings stay in the scratch folder, never the user's.
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A player who has opened the keys panel before: the title bar no longer points at F1.
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/kestrel"
printf 'kestrel-settings 1\nwinnable=off\ndeck=classic\nsound=on\nkeys-seen=yes\n' >"$XDG_CONFIG_HOME/kestrel/settings"

# Polls a condition for up to 10 s.
within_10s() {
  local tries=200
  until "$@"; do
    tries=$(( tries - 1 ))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.05
  done
}
title_is() { [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]; }
gone() { ! kill -0 "$game" 2>/dev/null; }

# The watch's output (damage may be told after a later title, so by time):
# the time of the first title with a verdict, and of the last frame at or
# before it (with $2 = first, of the first frame after the key).
verdict_ms() { awk '$1 == "title" && /cleared/ { print $2; exit }' "$1"; }
frame_ms() {
  awk -v which="$2" -v until="$(verdict_ms "$1")" '
    $1 == "frame" && (which == "first" ? (f == "" || $2 < f) : (until == "" || $2 <= until) && (f == "" || $2 > f)) { f = $2 }
    END { print f }' "$1"
}

: >"$work/seeds"
log=${VERDICT_WINDOW_LOG:-/dev/null}
[ "$log" = /dev/null ] || : >"$log"
same_look=0

# One seed's figures into the seeds file; on a failure, `why` says what
# failed and the status is 1.
why=
failing() { why=$1; return 1; }
measure_seed() {
  "$bin/kestrel" --deal "$seed" --verdict >/dev/null 2>"$work/kestrel.err" &
  game=$!
  window=$("$probe" window "$game" 30000) || { failing "no window$(head -c 300 "$work/kestrel.err" | tr '\n' ' ' | sed 's/^./; kestrel said: &/')"; return; }
  "$probe" focus "$window"
  within_10s title_is "Kestrel · deal $seed" || { failing "no title"; return; }
  "$probe" watch "$window" space cleared 10000 >"$work/deal" || { failing "no verdict after the deal"; return; }
  deal_verdict=$(verdict_ms "$work/deal") deal_frame=$(frame_ms "$work/deal" last)
  # When the solver answers before the game's thread looks for the answer
  # (the worker ran while the game waited for a core), the verdict comes in
  # the same look as the new position, with its frame, and a verdict that
  # stays the same leaves the title as it was: counted as at the frame.
  if "$probe" watch "$window" space cleared 3000 >"$work/move" 2>/dev/null; then
    move_verdict=$(verdict_ms "$work/move")
  else
    move_verdict=$(frame_ms "$work/move" first)
    same_look=$(( same_look + 1 ))
  fi
  move_frame=$(frame_ms "$work/move" first)
  [ -n "$deal_frame" ] && [ -n "$move_frame" ] ||
    { failing "no frame seen: $(cat "$work/deal" "$work/move" | tr '\n' ' ')"; return; }
  local figures="$seed $(( deal_verdict - deal_frame )) $move_frame $move_verdict"
  xdotool keydown ctrl keydown q sleep 0.1 keyup q keyup ctrl
  within_10s gone || { failing "Ctrl+Q did not end the game"; return; }
  local code=0
  wait "$game" || code=$?
  game=
  [ "$code" -eq 0 ] || { failing "kestrel ended with $code: $(cat "$work/kestrel.err")"; return; }
  echo "$figures" | tee -a "$work/seeds" >>"$log"
}

# A seed that fails is named, and the run goes on with the next.
failed=()
for seed in $(seq "$first" "$step" "$last"); do
  if ! measure_seed; then
    echo "seed $seed: $why" >&2
    failed+=("$seed")
    if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; fi
    game=
  fi
done

summary() {  # column, what
  sort -g -k"$1","$1" "$work/seeds" | awk -v c="$1" -v what="$2" '{ v[NR] = $c; s[NR] = $1 }
    END { p = int(NR * 0.95); if (p < 1) p = 1
          printf "%-50s median %4d ms, p95 %4d ms, worst %4d ms (seed %d)\n", what, v[int((NR + 1) / 2)], v[p], v[NR], s[NR] }'
}
echo "verdict on the window title, seeds $first..$last step $step ($(wc -l <"$work/seeds") deals), X server clock (1 ms grain):"
if [ -s "$work/seeds" ]; then
  summary 2 "opening table on the window -> its verdict"
  summary 3 "a move (Space draws): key -> its frame"
  summary 4 "a move (Space draws): key -> its verdict"
fi
echo "moves whose verdict came with their frame, the title unchanged: $same_look"
echo "one display refresh: 16.7 ms"
if [ "${#failed[@]}" -gt 0 ]; then
  echo "seeds that failed (${#failed[@]}): ${failed[*]}" >&2
  exit 1
fi
