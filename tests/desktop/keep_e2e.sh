#!/usr/bin/env bash
# The deal in play kept by the real kestrel in a virtual X server: a deal
# played a little, Ctrl+Q, a start again offers it on the title, and Space
# puts the window back pixel for pixel, and U and Shift+U take back and do
# again its last draw, in words; a move more, kill -9, a start again
# and a tap on the stock put it back too, the tap drawing nothing. Then a
# damaged kept deal is set aside in one line and a fresh game starts, and
# MENU then NEW after a resume forgets the kept deal.
#   keep_e2e.sh KESTREL XPROBE
set -uo pipefail
kestrel=$1 probe=$2

e2e_name=keep e2e_kept="seen.png, logs/"
source "$(dirname "$0")/e2e_common.sh"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done

mkdir -p "$work/logs"
start_xvfb
export XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
export HOME=$work/home SDL_AUDIODRIVER=dummy XPROBE_DUMP=$work/seen.png
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$HOME"
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0
kept=$XDG_STATE_HOME/kestrel/deal.kept
run=0

# Starts kestrel --announce with the given options; its words go to logs/words.N.
start_kestrel() {
  run=$(( run + 1 ))
  words=$work/logs/words.$run
  "$kestrel" --announce "$@" >"$words" 2>>"$work/logs/kestrel.err" &
  pids+=($!)
  kestrel_pid=$!
  window=$("$probe" window "$kestrel_pid" 30000) || fail "no kestrel window"
  "$probe" focus "$window"
}

said() { grep -q -- "$1" "$words"; }
# The window's title without the pointer at F1's keys, which comes and goes on its own.
title() { xdotool getwindowname "$window" | sed 's/ · F1: keys$//'; }
title_is() { [ "$(title)" = "$1" ]; }
expect_title() { wait_for 10 title_is "$1" || fail "the title is \"$(title)\", not \"$1\""; }

# The window's picture once two grabs 0.2 s apart agree, written to $1.
grab_settled() {
  local i
  "$probe" grab "$window" "$1.last" || fail "grab"
  for (( i = 0; i < 50; i++ )); do
    sleep 0.2
    "$probe" grab "$window" "$1" || fail "grab"
    cmp -s "$1" "$1.last" && return 0
    mv "$1" "$1.last"
  done
  fail "the window never settled"
}

echo "== deal 42: a play and two draws, then Ctrl+Q keeps the deal"
start_kestrel --deal 42
wait_for 10 said "^Kestrel\. " || fail "no greeting"
xdotool key --delay 100 space 3 space
wait_for 10 said "^Drew 5 of spades, 15 left" || fail "the moves were not made: $(cat "$words")"
grab_settled "$work/drew-once.png"
xdotool key space
wait_for 10 said "^Drew 7 of spades, 14 left" || fail "the last draw was not made: $(cat "$words")"
grab_settled "$work/quit.png"
xdotool keydown ctrl keydown q sleep 0.15 keyup q keyup ctrl
await_exit "$kestrel_pid" 10
[ "$code" -eq 0 ] || fail "Ctrl+Q: exit code $code"
[ -s "$kept" ] || fail "no kept deal in $kept"
[ ! -e "$kept.new" ] || fail "a new file was left beside the kept deal"

echo "== a start again: the title offers the deal; Space puts it back pixel for pixel"
start_kestrel
expect_title "Tap or Space: back to deal 42 (score 52)"
wait_for 10 said "^Tap or Space: back to deal 42 (score 52)\.\$" || fail "the offer was not said: $(cat "$words")"
xdotool key space
"$probe" shows "$window" "$work/quit.png" 10000 || fail "the window after Space is not the window before Ctrl+Q"
expect_title "Kestrel · deal 42"
wait_for 10 said "^Back to deal 42\. Waste 7 of spades\. .* Stock 14\. Score 52, SUPER 0\.\$" ||
  fail "the resume was not told: $(cat "$words")"

echo "== the resumed deal's undo takes back the last draw before Ctrl+Q, in words; redo does it again"
xdotool key u
"$probe" shows "$window" "$work/drew-once.png" 10000 || fail "U after the resume does not show the window after the first draw"
wait_for 10 said "^Took back the draw of the 7 of spades, 15 left\. " || fail "U after the resume said: $(tail -1 "$words")"
xdotool key shift+u
"$probe" shows "$window" "$work/quit.png" 10000 || fail "Shift+U after the resume does not show the window before Ctrl+Q"
wait_for 10 said "^Again: drew 7 of spades, 14 left" || fail "Shift+U after the resume said: $(tail -1 "$words")"

echo "== a draw more, kill -9, a start again: a tap on the stock puts it back and draws nothing"
xdotool key space
wait_for 10 said "^Drew " || fail "no draw after the resume: $(cat "$words")"
grab_settled "$work/killed.png"
kill -9 "$kestrel_pid"
wait "$kestrel_pid" 2>/dev/null
start_kestrel
expect_title "Tap or Space: back to deal 42 (score 52)"
# On the stock, held as a finger would: the tap only asks for the deal, it draws nothing.
xdotool mousemove --window "$window" 20 580 mousedown 1 sleep 0.15 mouseup 1 sleep 0.05
"$probe" shows "$window" "$work/killed.png" 10000 || fail "the window after the tap is not the window before kill -9"
grab_settled "$work/tapped.png"
cmp -s "$work/tapped.png" "$work/killed.png" || fail "the tap that asked for the deal played"
expect_title "Kestrel · deal 42"

echo "== MENU then NEW starts afresh and forgets the kept deal"
xdotool key --delay 100 Escape n
wait_for 10 said "^New deal, number [0-9]*\." || fail "no new deal: $(tail -3 "$words")"
wait_for 10 bash -c "[ ! -e '$kept' ]" || fail "the kept deal stayed after a new deal"
xdotool keydown ctrl keydown q sleep 0.15 keyup q keyup ctrl
await_exit "$kestrel_pid" 10
[ ! -e "$kept" ] || fail "a deal without a move was kept"
[ ! -s "$work/logs/kestrel.err" ] || fail "kestrel said: $(cat "$work/logs/kestrel.err")"

echo "== a damaged kept deal: set aside, said in one line, a fresh game"
printf 'KESTKEEP\001\000\000\000garbage' >"$kept"
start_kestrel
expect_title "Kestrel"
xdotool keydown ctrl keydown q sleep 0.15 keyup q keyup ctrl
await_exit "$kestrel_pid" 10
aside=$(ls "$XDG_STATE_HOME/kestrel" | grep '^deal\.kept-truncated-[0-9]\{8\}-[0-9]\{6\}$')
[ -n "$aside" ] || fail "not set aside: $(ls "$XDG_STATE_HOME/kestrel")"
[ "$(cat "$work/logs/kestrel.err")" = "kestrel: the kept deal in $kept was not trusted (truncated); set aside as $XDG_STATE_HOME/kestrel/$aside; a fresh game starts" ] ||
  fail "kestrel said: $(cat "$work/logs/kestrel.err")"
echo "PASS"
