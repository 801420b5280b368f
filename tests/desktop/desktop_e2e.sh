#!/usr/bin/env bash
# The real kestrel in a virtual X server: the title as kestrel-sim draws it,
# a zero-delay click deals, a click on the stock draws (and sounds), a
# zero-delay one draws too, hovering never
# reaches the game, a second start raises the first and leaves it running,
# the focus comes and goes, an uncovered window repaints itself, Ctrl+Q and
# the window's close both end the game with 0; and without a display
# kestrel refuses in one line.
#
# Then the whole game from the keyboard with every move in words
# (--announce): a zero-delay click on a playable column and four column keys
# typed within a millisecond play as kestrel-sim plays the same moves, the
# rest of the solver's clearing line typed at once clears the table and the
# next deal keeps the score; W says the position; the menu's keys.
#   desktop_e2e.sh KESTREL KESTREL_SIM XPROBE DEVICE_ROOT KESTREL_SOLVE TICK_FOR_DEAL
set -uo pipefail
kestrel=$1 sim=$2 probe=$3 device=$4 solve=$5 tick_for_deal=$6

e2e_name=e2e e2e_kept="seen.png, kestrel.log"
source "$(dirname "$0")/e2e_common.sh"
for tool in Xvfb xdotool xlogo xprop; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done

# A press held long enough for a game step to see it, as a finger's would be.
tap() {
  xdotool mousemove --window "$1" "$2" "$3" mousedown 1 sleep 0.15 mouseup 1 sleep 0.05
}

# Starts kestrel; what it says goes to kestrel.log, or to the file given.
start_kestrel() {
  "$kestrel" >>"${1:-$work/kestrel.log}" 2>&1 &
  pids+=($!)
  kestrel_pid=$!
  window=$("$probe" window "$kestrel_pid" 30000) || fail "no kestrel window"
}

# A click as a touchpad tap or xdotool makes it: press and release at once.
quick_click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# Reference frames from the simulator: the title, a fresh deal, one draw, two draws.
printf 'step 2\ndown 120 290\nstep\nup 120 290\nstep\ndown 10 290\nstep\nup 10 290\nstep\ndown 10 290\nstep\nup 10 290\nstep\n' >"$work/script"
"$sim" --root "$device" --frames "$work/sim" --script "$work/script" >/dev/null || fail "kestrel-sim"
title=$work/sim/step-00001.png deal=$work/sim/step-00004.png draw=$work/sim/step-00005.png draw2=$work/sim/step-00007.png
status_rows=(0 176 240 96)  # score, stock count and streak: the same for every deal

Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 30 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(cat "$work/display")
# The statistics and kept deals of this run stay in the scratch folder, never the user's.
export XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/audio.raw
# Each start that expects a fresh game gets state and settings folders of its own:
# a deal left in play by the start before would wait on its title.
starts=0
fresh_state() {
  starts=$(( starts + 1 ))
  export XDG_STATE_HOME=$work/state-$starts XDG_CONFIG_HOME=$work/config-$starts
}
fresh_state
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XPROBE_DUMP=$work/seen.png
# In the sanitizer build: leaks of the system libraries SDL starts are theirs.
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0

echo "== without a display: one line and a non-zero exit"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$kestrel" >"$work/alone.out" 2>&1
code=$?
[ "$code" -ne 0 ] || fail "kestrel without a display ended with 0"
[ "$(wc -l <"$work/alone.out")" -eq 1 ] || fail "kestrel without a display said: $(cat "$work/alone.out")"
grep -q "no display" "$work/alone.out" || fail "kestrel without a display said: $(cat "$work/alone.out")"

echo "== the command line: --help and --version print and end with 0, a bad option one line and 2"
env -u DISPLAY "$kestrel" --help >"$work/help.out" 2>&1 || fail "kestrel --help ended with $?"
grep -q "^usage: kestrel" "$work/help.out" || fail "kestrel --help said: $(cat "$work/help.out")"
for option in --help --version; do grep -q -- "^  $option" "$work/help.out" || fail "help lacks $option"; done
env -u DISPLAY "$kestrel" --version >"$work/version.out" 2>&1 || fail "kestrel --version ended with $?"
grep -qx "kestrel [0-9.]*" "$work/version.out" || fail "kestrel --version said: $(cat "$work/version.out")"
for bad in --bogus extra --help=1; do
  "$kestrel" "$bad" >"$work/bad.out" 2>"$work/bad.err"
  code=$?
  [ "$code" -eq 2 ] || fail "kestrel $bad ended with $code"
  [ ! -s "$work/bad.out" ] && [ "$(wc -l <"$work/bad.err")" -eq 1 ] || fail "kestrel $bad said: $(cat "$work/bad.err")"
done

echo "== start: the title, at twice the size"
started=$(now_ms)
start_kestrel
first=$kestrel_pid
"$probe" shows "$window" "$title" 30000 || fail "title not shown"
echo "title on screen $(( $(now_ms) - started )) ms after the start"
[ "$("$probe" size "$window")" = "480 640" ] || fail "window is $("$probe" size "$window"), not 480 640"
xprop -id "$window" _NET_WM_ICON | head -1 | grep -q "Icon (32 x 48)" || fail "the window has no icon"

echo "== a second kestrel ends with 0 and raises the first, which runs on; it finds the first before it looks for a display"
covered() { ! "$probe" shows "$window" "$1" 0 2>/dev/null; }
for second_env in "" "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"; do
  xlogo -geometry "$("$probe" geometry "$window")" 2>/dev/null &
  cover=$!
  pids+=($cover)
  wait_for 10 covered "$title" || fail "the window was never covered"
  env $second_env "$kestrel" >>"$work/kestrel.log" 2>&1 &
  second=$!
  pids+=($second)
  # The deadline only ends a hang (the sanitizer build starts several times slower).
  await_exit "$second" $(( 30 * ${KESTREL_SLOWDOWN:-1} ))
  [ "$code" -eq 0 ] || fail "second kestrel (env $second_env) ended with $code"
  "$probe" shows "$window" "$title" 5000 || fail "the first window was not raised over the one covering it (env $second_env)"
  kill -0 "$first" 2>/dev/null || fail "the first kestrel ended"
  kill "$cover"
  wait "$cover" 2>/dev/null
done

echo "== hovering over the quit corner does not quit"
for spot in "470 5" "400 30" "470 35" "380 2"; do
  xdotool mousemove --window "$window" $spot sleep 0.1
done
sleep 0.3
kill -0 "$first" 2>/dev/null || fail "hovering quit the game"
"$probe" shows "$window" "$title" 5000 || fail "hovering changed the title screen"

echo "== resized, the screen takes the largest whole multiple, centred"
"$probe" resize "$window" 760 1000 || fail "resize"
"$probe" shows "$window" "$title" 10000 || fail "title not shown at three times"

echo "== F11 without a window manager: full screen shows the whole picture, F11 again the window as it was"
"$probe" focus "$window"
xdotool key F11
wait_for 10 bash -c "[ \"\$('$probe' size $window)\" = '1024 1024' ]" || fail "full screen is $("$probe" size "$window")"
"$probe" shows "$window" "$title" 10000 || fail "full screen does not show the whole title"
xdotool key F11
wait_for 10 bash -c "[ \"\$('$probe' size $window)\" = '760 1000' ]" || fail "F11 again left $("$probe" size "$window")"
"$probe" shows "$window" "$title" 10000 || fail "title not shown after full screen"
[ "$("$probe" geometry "$window")" = "760x1000+0+0" ] || fail "F11 again put the window at $("$probe" geometry "$window")"

echo "== a zero-delay click deals"
quick_click "$window" 380 890  # (120, 290): in no zone of the first play step
"$probe" shows "$window" "$deal" 10000 "${status_rows[@]}" || fail "no deal"
"$probe" shows "$window" "$deal" 5000 0 268 36 52 || fail "no stock after the deal"
[ -s "$work/audio.raw" ] && tr -d '\0' <"$work/audio.raw" | grep -q . && fail "sound before any move"

echo "== a drag begun on the table and let go off the window past its top-right corner does not quit"
xdotool mousemove --window "$window" 380 890 mousedown 1 sleep 0.15 mousemove 900 0 sleep 0.15 \
  mousemove 1000 0 sleep 0.15 mouseup 1 sleep 0.3
kill -0 "$first" 2>/dev/null || fail "the drag quit the game"
"$probe" shows "$window" "$deal" 5000 "${status_rows[@]}" || fail "the drag changed the table"

echo "== without the keyboard focus, a click on the stock draws, sounds and shows (pressed in the black bar beside it)"
"$probe" focus root
sleep 0.3
tap "$window" 5 890
"$probe" shows "$window" "$draw" 10000 "${status_rows[@]}" || fail "no draw"
has_sound() { [ -s "$work/audio.raw" ] && tr -d '\0' <"$work/audio.raw" | grep -q .; }
wait_for 10 has_sound || fail "no samples written after the move"

echo "== a zero-delay click on the stock draws"
quick_click "$window" 5 890
"$probe" shows "$window" "$draw2" 10000 "${status_rows[@]}" || fail "no draw from a zero-delay click"

"$probe" focus "$window"
sleep 0.3

echo "== losing the focus and getting it back leaves the window whole"
"$probe" grab "$window" "$work/before.png" || fail "grab"
"$probe" focus root
sleep 0.3
"$probe" focus "$window"
sleep 0.3
"$probe" shows "$window" "$work/before.png" 5000 || fail "window not whole after the focus came back"

echo "== covered and uncovered, the window shows its last frame again by itself"
xlogo -geometry "$("$probe" geometry "$window")" 2>/dev/null &
cover=$!
pids+=($cover)
wait_for 10 covered "$work/before.png" || fail "the window was never covered"
kill "$cover"
"$probe" shows "$window" "$work/before.png" 5000 || fail "window not repainted after being uncovered"

echo "== Ctrl+Q ends the game with 0"
xdotool keydown ctrl keydown q sleep 0.15 keyup q keyup ctrl
await_exit "$first" 10
[ "$code" -eq 0 ] || fail "Ctrl+Q: exit code $code"
[ ! -e "$XDG_RUNTIME_DIR/kestrel.sock" ] || fail "the instance socket was left behind"

echo "== the keyboard: a deal by Space, told in words"
fresh_state
"$kestrel" --announce >"$work/announce.log" 2>>"$work/kestrel.log" &
pids+=($!)
kestrel_pid=$!
window=$("$probe" window "$kestrel_pid" 30000) || fail "no kestrel window"
"$probe" shows "$window" "$title" 30000 || fail "title not shown"
"$probe" focus "$window"
said() { grep -q -- "$1" "$work/announce.log"; }
deals_said() { grep -c ", number [0-9]*\. Waste" "$work/announce.log"; }
wait_for 10 said "^Kestrel. Space or Enter starts a deal" || fail "no greeting: $(cat "$work/announce.log")"
# Until the solver finds a clearing line: Space on the title, then new deals from the menu.
xdotool key 1 space  # the digit does nothing on the title
line=
for (( dealt = 1; dealt <= 10; dealt++ )); do
  wait_for 10 bash -c "[ \$(grep -c 'deal, number' '$work/announce.log') -ge $dealt ]" || fail "deal $dealt not told"
  seed=$(grep -o 'deal, number [0-9]*' "$work/announce.log" | tail -1 | grep -o '[0-9]*$')
  line=$("$solve" --moves "$seed" | sed -n 's/^  clear: //p')
  [ -n "$line" ] && break
  xdotool key Escape n
done
[ -n "$line" ] || fail "no clearable deal in 10"
echo "deal $seed, clearing line: $line"
"$probe" shows "$window" "$deal" 5000 "${status_rows[@]}" || fail "the deal's status is not the fresh one"

# The line's first moves: draws up to its first column move, then four more column moves.
moves=($line)
first=0
while [ "${moves[first]}" = D ]; do first=$(( first + 1 )); done
burst_end=$first columns=0
while [ "$columns" -lt 4 ]; do
  burst_end=$(( burst_end + 1 ))
  [ "${moves[burst_end]}" != D ] && columns=$(( columns + 1 ))
done
key_of() { if [ "$1" = D ]; then echo space; else echo "$1"; fi; }
keys_of() { local m; for m in "$@"; do key_of "$m"; done; }
# Types keys (xdotool names) with no delay between them. SDL's X11 side
# drops a second press of one key within the same millisecond (no hand is
# that fast), so a key typed again goes in the next xdotool run, a few ms later.
type_at_once() {
  local group=() key
  for key in "$@"; do
    if [[ " ${group[*]} " == *" $key "* ]]; then xdotool key --delay 0 "${group[@]}"; group=(); fi
    group+=("$key")
  done
  [ ${#group[@]} -eq 0 ] || xdotool key --delay 0 "${group[@]}"
}

echo "== a zero-delay click on a playable column plays it; four column keys within a millisecond play in order"
for (( i = 0; i < first; i++ )); do xdotool key space; sleep 0.2; done
quick_click "$window" $(( (34 * moves[first] - 16) * 2 )) 300
wait_for 5 said " on " || fail "the zero-delay click on column ${moves[first]} played nothing: $(tail -3 "$work/announce.log")"
type_at_once $(keys_of "${moves[@]:first+1:burst_end-first}")
# The simulator plays the same moves, slowly, on the same deal.
{
  printf 'step 2\ndown 120 160\nstep\nup 120 300\nstep\nstep\n'
  for m in "${moves[@]:0:burst_end+1}"; do
    if [ "$m" = D ]; then printf 'key A down\nstep\nkey A up\nstep\n'
    else printf 'down %d 150\nstep\nup 120 300\nstep\n' $(( 34 * m - 16 )); fi
  done
} >"$work/moves.script"
sim_seed=$("$sim" --root "$device" --script "$work/moves.script" --state | grep '"state":"Play"' | head -1 |
  grep -o '"dealSeed":[0-9]*' | grep -o '[0-9]*$')
tick0=$("$tick_for_deal" "$seed" "$sim_seed") || fail "no simulator clock deals $seed"
"$sim" --root "$device" --tick0 "$tick0" --script "$work/moves.script" --frames "$work/sim-moves" >/dev/null ||
  fail "kestrel-sim on the moves"
"$probe" shows "$window" "$work/sim-moves/final.png" 10000 || fail "the window differs from kestrel-sim after the same moves"
wait_for 5 bash -c "[ \$(grep -c ' on ' '$work/announce.log') -eq 5 ]" ||
  fail "not 5 plays told after 5 column moves: $(cat "$work/announce.log")"

echo "== the rest of the clearing line typed at once clears the table; the next deal keeps the score"
type_at_once $(keys_of "${moves[@]:burst_end+1}")
wait_for 60 said "^Table cleared. Score" || fail "the table was not cleared: $(tail -5 "$work/announce.log")"
cleared=$(grep -o '^Table cleared. Score [0-9]*' "$work/announce.log" | grep -o '[0-9]*$')
wait_for 10 said "^Next deal, number" || fail "no next deal: $(tail -3 "$work/announce.log")"
grep -q "^Next deal, number [0-9]*\. .* Score $cleared\.\$" "$work/announce.log" ||
  fail "the score $cleared was not carried: $(tail -2 "$work/announce.log")"
[ "$cleared" -gt 0 ] || fail "cleared with score 0"
echo "cleared with score $cleared, carried into the next deal"

echo "== W says the position; the menu's keys act only while it shows"
xdotool key w
wait_for 5 said "^Waste .* Column 7: .* Score $cleared, SUPER 0\.\$" || fail "W: $(tail -1 "$work/announce.log")"
told=$(deals_said)
xdotool key n r
sleep 0.5
[ "$(deals_said)" -eq "$told" ] || fail "N or R acted without the menu"
xdotool key Escape
wait_for 5 said "^Menu\. " || fail "Escape did not open the menu"
xdotool key Escape
wait_for 5 said "^Back to the game\.\$" || fail "Escape did not resume"
xdotool key m r
wait_for 10 bash -c "[ \$(grep -c ', number [0-9]*\. Waste' '$work/announce.log') -gt $told ]" || fail "R in the menu did not replay"
tail -1 "$work/announce.log" | grep -q "^Same deal again, number [0-9]*\. .* Score 0\.\$" ||
  fail "R: $(tail -1 "$work/announce.log")"
xdotool keydown ctrl keydown q sleep 0.15 keyup q keyup ctrl
await_exit "$kestrel_pid" 10
[ "$code" -eq 0 ] || fail "Ctrl+Q after keyboard play: exit code $code"

echo "== closing the window ends the game with 0"
fresh_state
start_kestrel
"$probe" shows "$window" "$title" 30000 || fail "title not shown"
"$probe" close "$window"
await_exit "$kestrel_pid" 10
[ "$code" -eq 0 ] || fail "close: exit code $code"

echo "== a picture missing from the install: the game's exit code 1, and one line naming the file"
mkdir -p "$work/install/bin"
cp "$kestrel" "$work/install/bin/" && cp -r "$device" "$work/install/device" || fail "copying the game"
rm "$work/install/device/kestrel/images/7.bmp"
"$work/install/bin/kestrel" >"$work/missing.out" 2>"$work/missing.err"
code=$?
[ "$code" -eq 1 ] || fail "with a picture missing kestrel ended with $code"
[ "$(cat "$work/missing.err")" = "kestrel: cannot open $(realpath "$work/install/device")/kestrel/images/7.bmp: No such file or directory" ] ||
  fail "with a picture missing kestrel said: $(cat "$work/missing.err")"

# Starts an X server of the given depth for the rest of the test.
other_display() {
  Xvfb -displayfd 3 -screen 0 "800x700x$1" -nolisten tcp 3>"$work/display$1" 2>"$work/xvfb$1.log" &
  pids+=($!)
  wait_for 30 test -s "$work/display$1" || fail "Xvfb at depth $1 did not start: $(cat "$work/xvfb$1.log")"
  export DISPLAY=:$(cat "$work/display$1")
}

echo "== so far the games said nothing: no library spoke on their standard error"
# A second start says that it raised the running game; nothing else is said.
! grep -v "^kestrel: the running game was raised\$" "$work/kestrel.log" >"$work/kestrel.rest" ||
  fail "kestrel said: $(head -5 "$work/kestrel.rest")"

echo "== on a 30-bit display the game plays; with the system's own sound, at most one line of the game's about it"
other_display 30
fresh_state
SDL_AUDIODRIVER= start_kestrel "$work/own-sound.log"
"$probe" shows "$window" "$title" 30000 || fail "title not shown on a 30-bit display"
tap "$window" 240 580
"$probe" shows "$window" "$deal" 10000 "${status_rows[@]}" || fail "no deal on a 30-bit display"
"$probe" close "$window"
await_exit "$kestrel_pid" 10
[ "$code" -eq 0 ] || fail "close on a 30-bit display: exit code $code"
[ "$(grep -vc "^kestrel: no sound (.*); the game plays silently$" "$work/own-sound.log")" -eq 0 ] &&
  [ "$(wc -l <"$work/own-sound.log")" -le 1 ] || fail "with the system's sound kestrel said: $(head -5 "$work/own-sound.log")"

echo "== on an 8-bit display, one line says why nothing shows"
other_display 8
"$kestrel" >"$work/eight.out" 2>"$work/eight.err"
code=$?
[ "$code" -eq 0 ] || fail "on an 8-bit display kestrel ended with $code, not the game's 0"
[ "$(wc -l <"$work/eight.err")" -eq 1 ] && grep -q "cannot draw in a window" "$work/eight.err" ||
  fail "on an 8-bit display kestrel said: $(cat "$work/eight.err")"

echo "PASS"
