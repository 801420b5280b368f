#!/usr/bin/env bash
# The assistant and the statistics in the real kestrel, in a virtual X
# server: the deal's number and the solver's verdict in the window title
# (`--deal N --verdict`), a hint's outline drawn around exactly the column or
# stock the solver's line names and gone at the next key, a move updating the
# verdict, V turning it off and on, S's panel over the picture until a key;
# a deal cleared by keys and then shown by `kestrel --stats` and
# `--stats --json`; and with a statistics folder that cannot be written, a
# game that plays, one line saying so, and nothing written anywhere.
# First, the desktop host's own tests that need a window: WakeGame, and the
# game going on while the window's first paint waits.
#   assistant_e2e.sh KESTREL XPROBE KESTREL_SOLVE TEST_WAKE_GAME TEST_FIRST_PAINT
set -uo pipefail
kestrel=$(realpath "$1") probe=$(realpath "$2") solve=$(realpath "$3") wake_test=$(realpath "$4")
first_paint_test=$(realpath "$5")

e2e_name=assistant-e2e e2e_kept="*.png, logs/"
source "$(dirname "$0")/e2e_common.sh"
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done

mkdir -p "$work/logs"
start_xvfb
export XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data HOME=$work/home SDL_AUDIODRIVER=dummy
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A player who has opened the keys panel before: the title bar no longer points at F1.
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/kestrel"
printf 'kestrel-settings 1\nwinnable=off\ndeck=classic\nsound=on\nkeys-seen=yes\n' >"$XDG_CONFIG_HOME/kestrel/settings"
mkdir "$HOME"
export XPROBE_DUMP=$work/seen.png
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0

echo "== WakeGame from another thread ends an idle poll's rest"
"$wake_test" >"$work/logs/wake.log" 2>&1 || fail "test_desktop_wake_game: $(tail -20 "$work/logs/wake.log")"
echo "== while the window's first paint waits, the game goes on to its title; the title shows first"
"$first_paint_test" >"$work/logs/first-paint.log" 2>&1 ||
  fail "test_desktop_first_paint: $(tail -20 "$work/logs/first-paint.log")"

# Starts kestrel with the given options, in the folder $in if set; its
# window is focused.
start_kestrel() {
  (cd "${in:-.}" && exec "$kestrel" "$@") >>"$work/logs/kestrel.out" 2>>"$work/logs/kestrel.err" &
  pids+=($!)
  kestrel_pid=$!
  window=$("$probe" window "$kestrel_pid" 30000) || fail "no kestrel window"
  "$probe" focus "$window"
}

quit_kestrel() {
  xdotool keydown ctrl keydown q sleep 0.15 keyup q keyup ctrl
  await_exit "$kestrel_pid" 10
  [ "$code" -eq 0 ] || fail "Ctrl+Q: exit code $code"
}

title() { xdotool getwindowname "$window"; }
title_is() { [ "$(title)" = "$1" ]; }
expect_title() {
  wait_for 10 title_is "$1" || fail "the title is \"$(title)\", not \"$1\""
}

# The window's picture once two grabs 0.2 s apart agree, written to $1.
grab_settled() {
  local i
  "$probe" grab "$window" "$1.last" || fail "grab"
  for (( i = 0; i < 50; i++ )); do
    sleep 0.2
    "$probe" grab "$window" "$1" || fail "grab"
    "$probe" diff "$1.last" "$1" | grep -q "^0 " && return
    cp "$1" "$1.last"
  done
  fail "the window never settled"
}

# The window's picture once it stops matching $1 (a grab), written to $2.
grab_changed() {
  "$probe" shows "$window" "$1" 0 2>/dev/null || { "$probe" grab "$window" "$2"; return; }
  local deadline=$(( $(now_ms) + 10000 ))
  while "$probe" shows "$window" "$1" 0 2>/dev/null; do
    [ "$(now_ms)" -ge "$deadline" ] && fail "the window did not change from $1"
    sleep 0.05
  done
  "$probe" grab "$window" "$2" || fail "grab"
}

# The solver's words for a deal or a position, as the title says them.
verdict_words() {
  case $("$solve" "$@") in
    *": clearable"*) echo "can be cleared" ;;
    *": not clearable"*) echo "cannot be cleared any more" ;;
    *) fail "kestrel-solve $* said: $("$solve" "$@")" ;;
  esac
}
deal_text() { "$solve" --json "$1" | sed -n 's/.*"deal":"\([^"]*\)".*/\1/p'; }
# A position in kestrel-solve's notation after the stock's next card is drawn.
after_draw() {
  local columns=${1%%;*} rest=${1#*;}
  local stock=${rest#*;}
  echo "$columns;${stock%% *};${stock#* }"
}
clear_line() { "$solve" --moves "$1" | sed -n 's/^  clear: //p'; }
best_line() { "$solve" --best --moves "$1" | sed -n 's/^  best: *//p'; }

# Where a hint's outline goes, in screen pixels (X Y W H): two pixels round
# the nearest card of a column of the opening table (five cards; columns
# 34 pixels apart from x = 2, rows 24 apart from y = 34), or round the stock.
mark_area() {
  if [ "$1" = D ]; then echo "0 266 36 52"; else echo "$(( 34 * $1 - 34 )) 128 36 52"; fi
}

echo "== deals for the test, from the solver"
verdicts=$("$solve" $(seq 0 299))
# A clearable deal whose clearing line begins with a column and which one draw
# makes unclearable, so a move changes the verdict.
flip= flip_line=
for seed in $(sed -n 's/^seed \([0-9]*\): clearable.*/\1/p' <<<"$verdicts"); do
  line=$(clear_line "$seed")
  [ "${line%% *}" != D ] || continue
  [ "$(verdict_words --deal "$(after_draw "$(deal_text "$seed")")")" = "cannot be cleared any more" ] || continue
  flip=$seed flip_line=$line
  break
done
[ -n "$flip" ] || fail "no clearable deal among 0..299 that one draw makes unclearable"
# A deal that cannot be cleared, whose best line begins with a draw.
stuck=
for seed in $(sed -n 's/^seed \([0-9]*\): not clearable.*/\1/p' <<<"$verdicts"); do
  [ "$(best_line "$seed" | cut -d' ' -f1)" = D ] && { stuck=$seed; break; }
done
[ -n "$stuck" ] || fail "no unclearable deal among 0..299 whose best line begins with a draw"
echo "deal $flip: clearable, line begins with column ${flip_line%% *}, one draw makes it unclearable; deal $stuck: unclearable"

echo "== --deal N --verdict: the number on the title screen, the solver's verdict once dealt"
start_kestrel --deal "$flip" --verdict
expect_title "Kestrel · deal $flip"
xdotool key space
words=$(verdict_words "$flip")
[ "$words" = "can be cleared" ] || fail "the solver changed its mind about deal $flip"
expect_title "Kestrel · deal $flip · $words"
grab_settled "$work/dealt.png"

echo "== H: an outline round exactly the column the clearing line plays first, counted once; gone at the next key"
# The next key: a device button the game ignores, a player key that makes no
# move, and a key that means nothing to the game. Asking again about the same
# position marks it again but counts no new hint.
for key in Left w x; do
  xdotool key h
  expect_title "Kestrel · deal $flip · $words · 1 hint"
  grab_changed "$work/dealt.png" "$work/hint-$key.png"
  read -r count box <<<"$("$probe" diff "$work/dealt.png" "$work/hint-$key.png")"
  [ "$box" = "$(mark_area "${flip_line%% *}")" ] ||
    fail "the hint changed $count pixels in $box, not the outline round column ${flip_line%% *} ($(mark_area "${flip_line%% *}"))"
  xdotool key "$key"
  "$probe" shows "$window" "$work/dealt.png" 10000 || fail "the mark stayed after the key $key"
done

echo "== V turns the verdict off and on"
xdotool key v
expect_title "Kestrel · deal $flip · 1 hint"
xdotool key v
expect_title "Kestrel · deal $flip · $words · 1 hint"

echo "== a move (Space draws) updates the verdict"
drawn=$(verdict_words --deal "$(after_draw "$(deal_text "$flip")")")
xdotool key space
expect_title "Kestrel · deal $flip · $drawn · 1 hint"
grab_settled "$work/drawn.png"
"$probe" diff "$work/dealt.png" "$work/drawn.png" | grep -q "^0 " && fail "the draw changed nothing on the screen"

echo "== S: the statistics over the picture, inside the panel's place; any key closes it"
for key in Down w x; do
  xdotool key s
  grab_changed "$work/drawn.png" "$work/panel-$key.png"
  read -r count box <<<"$("$probe" diff "$work/drawn.png" "$work/panel-$key.png")"
  # The panel's box: 224 x 228 screen pixels at (8, 28), a gold edge all round.
  [ "$box" = "8 28 224 228" ] || fail "the panel changed $count pixels in $box, not the panel's place"
  xdotool key "$key"
  "$probe" shows "$window" "$work/drawn.png" 10000 || fail "the panel stayed after the key $key"
done
[ "$(title)" = "Kestrel · deal $flip · $drawn · 1 hint" ] || fail "the panel changed the title to $(title)"
quit_kestrel

echo "== a deal that cannot be cleared: the solver's verdict; H outlines the stock its best line draws from"
start_kestrel --deal "$stuck" --verdict
xdotool key space
words=$(verdict_words "$stuck")
[ "$words" = "cannot be cleared any more" ] || fail "the solver changed its mind about deal $stuck"
expect_title "Kestrel · deal $stuck · $words"
grab_settled "$work/stuck.png"
xdotool key h
expect_title "Kestrel · deal $stuck · $words · 1 hint"
grab_changed "$work/stuck.png" "$work/hint-stock.png"
read -r count box <<<"$("$probe" diff "$work/stuck.png" "$work/hint-stock.png")"
[ "$box" = "$(mark_area D)" ] || fail "the hint changed $count pixels in $box, not the outline round the stock"
quit_kestrel

echo "== statistics: deal $flip cleared by keys (one hint taken), the next deal kept at Ctrl+Q after a draw, then given up for a deal by number"
export XDG_DATA_HOME=$work/stats XDG_STATE_HOME=$work/stats-state
start_kestrel --deal "$flip" --verdict
xdotool key space
expect_title "Kestrel · deal $flip · can be cleared"
xdotool key h
expect_title "Kestrel · deal $flip · can be cleared · 1 hint"
keys=()
for move in $flip_line; do
  if [ "$move" = D ]; then keys+=(space); else keys+=("$move"); fi
done
# Each key in its own press, a little apart: X drops a second press of one
# key within the same millisecond.
xdotool key --delay 30 "${keys[@]}"
expect_title "Kestrel · deal $flip · cleared · 1 hint"
# After the cleared table's pause, the next deal comes by itself, numbered.
wait_for 20 bash -c "xdotool getwindowname $window | grep -q '^Kestrel · deal [0-9]* · can\\|^Kestrel · deal [0-9]* · cannot'" ||
  fail "no next deal after the cleared one: $(title)"
next=$(title | sed -n 's/^Kestrel · deal \([0-9]*\) .*/\1/p')
# One draw, so that the next deal was played (a deal left untouched is not counted).
xdotool key space
quit_kestrel
[ -s "$XDG_STATE_HOME/kestrel/deal.kept" ] || fail "the deal in play was not kept"
grep -Eq "^.{16}  +$next  " <("$kestrel" --stats) && fail "the kept deal $next was recorded when the window closed"
# A deal by number plays instead: the kept deal ends, as quit.
start_kestrel --deal "$flip"
expect_title "Kestrel · deal $flip"
quit_kestrel
[ ! -e "$XDG_STATE_HOME/kestrel/deal.kept" ] || fail "the deal given up is still kept"
[ ! -s "$work/logs/kestrel.err" ] || fail "kestrel said: $(cat "$work/logs/kestrel.err")"

"$kestrel" --stats >"$work/logs/stats.out" 2>"$work/logs/stats.err" || fail "kestrel --stats ended with $?"
[ ! -s "$work/logs/stats.err" ] || fail "kestrel --stats said: $(cat "$work/logs/stats.err")"
grep -q "^Statistics of $work/stats/kestrel/stats.journal\$" "$work/logs/stats.out" &&
  grep -q "^Deals played    2, cleared 1 (50.0%)\$" "$work/logs/stats.out" &&
  grep -Eq "^.{16}  +$flip  cleared .* cleared\$" "$work/logs/stats.out" &&
  grep -Eq "^.{16}  +$next  quit " "$work/logs/stats.out" || fail "kestrel --stats said: $(cat "$work/logs/stats.out")"
"$kestrel" --stats --json >"$work/logs/stats.json" 2>"$work/logs/stats.err" || fail "kestrel --stats --json ended with $?"
python3 - "$work/logs/stats.json" "$flip" "$next" "$(wc -w <<<"$flip_line")" <<'EOF' || fail "kestrel --stats --json: $(cat "$work/logs/stats.json")"
import json, sys
stats = json.load(open(sys.argv[1]))
flip, following, moves = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
cleared, quit = stats["last"]
assert (stats["played"], stats["cleared"], stats["currentChain"]) == (2, 1, 0), stats
assert (cleared["deal"], cleared["ended"], cleared["left"], cleared["hints"], cleared["moves"]) == \
    (flip, "cleared", 0, 1, moves), cleared
assert cleared["score"] > 0 and cleared["score"] == quit["carried"], (cleared, quit)
assert (quit["deal"], quit["ended"], quit["left"], quit["moves"]) == (following, "quit", 35, 1), quit
best = {entry["deal"]: entry for entry in stats["bestByDeal"]}
assert best[flip]["ended"] == "cleared" and best[flip]["left"] == 0, best
EOF

echo "== a statistics folder that cannot be written: the game plays, says so once, writes nothing anywhere"
: >"$work/a-file"
# XDG_DATA_HOME below a regular file (no one, root included, makes a folder
# there); a relative XDG_DATA_HOME, which does not count, with HOME below the file.
# The kept deal's folder cannot be made either: that is said once too.
cases=("$work/a-file/data|$work/home|$work/a-file/data/kestrel"
       "relative/data|$work/a-file/home|$work/a-file/home/.local/share/kestrel")
for case in "${cases[@]}"; do
  IFS='|' read -r data home folder <<<"$case"
  mkdir -p "$work/cwd"
  find "$work" -not -path "$work/logs*" | sort >"$work/logs/files.before"
  touch "$work/logs/marker"
  sleep 1.1  # file times have a second's grain on some file systems
  : >"$work/logs/kestrel.err"
  in=$work/cwd XDG_DATA_HOME=$data XDG_STATE_HOME=$work/a-file/state HOME=$home start_kestrel --deal "$flip" --verdict
  xdotool key space
  expect_title "Kestrel · deal $flip · can be cleared"
  xdotool key space
  expect_title "Kestrel · deal $flip · cannot be cleared any more"
  xdotool key s
  quit_kestrel
  [ "$(cat "$work/logs/kestrel.err")" = "kestrel: statistics are off: cannot write $folder (cannot make the folder: Not a directory)
kestrel: deals in play are not kept: cannot write $work/a-file/state/kestrel (cannot make the folder: Not a directory)" ] ||
    fail "with XDG_DATA_HOME=$data HOME=$home kestrel said: $(cat "$work/logs/kestrel.err")"
  find "$work" -not -path "$work/logs*" | sort >"$work/logs/files.after"
  diff "$work/logs/files.before" "$work/logs/files.after" >/dev/null ||
    fail "files came or went: $(diff "$work/logs/files.before" "$work/logs/files.after")"
  changed=$(find "$work" -not -path "$work/logs*" -not -type d -newer "$work/logs/marker")
  [ -z "$changed" ] || fail "files were written: $changed"
done

echo "PASS"
