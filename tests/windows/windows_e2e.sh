#!/usr/bin/env bash
# The real kestrel.exe under Wine in a virtual X server: the title as the
# native kestrel-sim draws it, pixel for pixel; --announce's words; a click
# deals; deal 42's clearing line typed as keys clears it; a second start
# raises the first over a covering window and ends with 0; Ctrl+Q and the
# quit corner end with 0; the statistics are written under
# %APPDATA%\Kestrel; a missing picture is named in one line. The players'
# panels: the title points at F1 until one is opened; the right button
# opens the controls without tapping the game, F1 and ? every key, Escape
# closes them; Down Down Enter is Hint; the settings are kept under
# %APPDATA%\Kestrel; the four-colour deck has pictures of its own. A deal
# in play is kept there at Ctrl+Q: a start again offers it on the title, and
# Space, or a tap, puts the window back pixel for pixel.
#   windows_e2e.sh KESTREL.EXE WINE_PREFIX NATIVE_BIN DEVICE_ROOT WINE_RUN
set -uo pipefail
exe=$1 prefix=$2 native=$3 device=$4 wine_run=$5
sim=$native/kestrel-sim probe=$native/kestrel-xprobe solve=$native/kestrel-solve

e2e_name=windows-e2e e2e_kept="seen.png, kestrel.log, announce.log"
source "$(dirname "$0")/../desktop/e2e_common.sh"
for tool in Xvfb xdotool xlogo "$sim" "$probe" "$solve"; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it; the native build makes the rest)"
done
[ -x /usr/lib/wine/wine64 ] || [ -n "${KESTREL_WINE:-}" ] || fail "no Wine at /usr/lib/wine/wine64 (tools/install-deps.sh installs wine64)"

# Keys 60 ms apart: Wine's X input and the game's steps keep up at any load.
keys() { xdotool key --delay 60 "$@"; }
tap() { xdotool mousemove --window "$window" "$1" "$2" mousedown 1 sleep 0.15 mouseup 1 sleep 0.05; }
# Windows ends the program's lines with CR LF; the checks read them without the CR.
plain() { tr -d '\r' <"$1"; }
said() { plain "$work/announce.log" | grep -q -- "$1"; }
title_has() { [[ "$(xdotool getwindowname "$window")" =~ $1 ]]; }
# Said since line $1 of announce.log.
said_since() { plain "$work/announce.log" | tail -n +"$1" | grep -q -- "$2"; }
lines_said() { echo $(( $(plain "$work/announce.log" | wc -l) + 1 )); }
# The window's picture once two grabs 0.2 s apart agree, written to $1.
grab_settled() {
  local i
  "$probe" grab "$window" "$1.last" || fail "cannot grab the window"
  for (( i = 0; i < 50; i++ )); do
    sleep 0.2
    "$probe" grab "$window" "$1" || fail "cannot grab the window"
    cmp -s "$1" "$1.last" && return 0
    mv "$1" "$1.last"
  done
  fail "the window never settled"
}
# The window shows something else than $1 within 10 s.
changed() { wait_for 10 bash -c "! '$probe' shows $window '$1' 0 2>/dev/null"; }

# Starts kestrel.exe with the options given; its words go to announce.log.
start_kestrel() {
  "$wine_run" "$prefix" "$exe" "$@" >>"$work/announce.log" 2>>"$work/kestrel.log" &
  kestrel_pid=$!
  pids+=($!)
  window=$("$probe" window "$kestrel_pid" 60000) || fail "no kestrel window: $(cat "$work/kestrel.log")"
}

quit_with_ctrl_q() {
  "$probe" focus "$window"
  xdotool keydown ctrl keydown q sleep 0.15 keyup q keyup ctrl
  await_exit "$kestrel_pid" 30
}

printf 'step 2\n' >"$work/script"
"$sim" --root "$device" --frames "$work/sim" --script "$work/script" >/dev/null || fail "kestrel-sim"
title=$work/sim/step-00001.png

Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_for 30 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(cat "$work/display") XPROBE_DUMP=$work/seen.png
# Wine keeps the display's size in its server: one started by a test without
# this display (the unit tests) must end first, so that this one sees Xvfb.
WINEPREFIX=$prefix "${KESTREL_WINESERVER:-/usr/lib/wine/wineserver}" -w 2>/dev/null
"$wine_run" "$prefix" cmd /c exit 0 || fail "Wine does not start"  # the prefix booted before the clock starts
appdata=$(ls -d "$prefix"/drive_c/users/*/AppData/Roaming | head -1)
[ -d "$appdata" ] || fail "no AppData folder in $prefix"
rm -rf "$appdata/Kestrel"

echo "== the title, pixel for pixel as kestrel-sim draws it; --announce greets"
start_kestrel --announce --deal 42
first=$kestrel_pid
"$probe" shows "$window" "$title" 60000 || fail "the title differs from kestrel-sim's"
[ "$("$probe" size "$window")" = "480 640" ] || fail "window is $("$probe" size "$window"), not 480 640"
wait_for 20 said "^Kestrel. Space or Enter starts a deal" || fail "no greeting: $(cat "$work/announce.log")"

echo "== a click deals; the title points a newcomer at F1"
"$probe" focus "$window"
tap 240 580  # (120, 290) of the screen
wait_for 20 said "number 42\." || fail "the click dealt nothing: $(tail -3 "$work/announce.log")"
wait_for 10 title_has "^Kestrel · deal 42 · F1: keys$" || fail "the title is \"$(xdotool getwindowname "$window")\""

echo "== the undo keys reach the players' layer: U and Ctrl+Y on a fresh deal"
keys u
wait_for 10 said "^Nothing to take back\.$" || fail "U: $(tail -1 "$work/announce.log")"
keys ctrl+y
wait_for 10 said "^Nothing to do again\.$" || fail "Ctrl+Y: $(tail -1 "$work/announce.log")"

echo "== H's outline and S's panel are drawn over the picture; any key takes them away"
sleep 1
"$probe" grab "$window" "$work/dealt.png" || fail "cannot grab the window"
for key in h s; do
  keys "$key"
  wait_for 10 bash -c "! '$probe' shows $window '$work/dealt.png' 0 2>/dev/null" || fail "$key drew nothing over the picture"
  "$probe" grab "$window" "$work/over-$key.png"
  echo "$key: $("$probe" diff "$work/dealt.png" "$work/over-$key.png") (pixels differing, and their box)"
  keys F5  # no key of the game's
  "$probe" shows "$window" "$work/dealt.png" 10000 || fail "the picture did not come back after $key"
done
said "^Hint: column" || fail "H said no hint: $(tail -3 "$work/announce.log")"

echo "== F11: full screen shows the whole picture; F11 again the window as it was"
keys F11
wait_for 10 bash -c "[ \"\$('$probe' size $window)\" = '1024 1024' ]" || fail "full screen is $("$probe" size "$window")"
"$probe" shows "$window" "$work/dealt.png" 10000 || fail "full screen does not show the whole picture"
keys F11
wait_for 10 bash -c "[ \"\$('$probe' size $window)\" = '480 640' ]" || fail "F11 again left $("$probe" size "$window")"
"$probe" shows "$window" "$work/dealt.png" 10000 || fail "the picture after full screen"

echo "== the right button opens the controls and taps nothing; Escape closes them"
settings=$appdata/Kestrel/settings
xdotool mousemove --window "$window" 35 261 click 3  # (17, 130): column 1's last card
changed "$work/dealt.png" || fail "the right button opened nothing"
sleep 1
"$probe" grab "$window" "$work/controls.png" || fail "cannot grab the window"
read -r count x y w h <<<"$("$probe" diff "$work/dealt.png" "$work/controls.png")"  # screen pixels
echo "controls: $count pixels differing in $x $y $w $h"
[ "$x" -ge 8 ] && [ "$y" -ge 28 ] && [ $(( x + w )) -le 232 ] || fail "the controls are at $x $y $w $h"
keys Escape
"$probe" shows "$window" "$work/dealt.png" 10000 || fail "Escape left something else than the table (a card played? the menu?)"
title_has "F1: keys" && fail "the title still points at F1"
wait_for 10 grep -q "^keys-seen=yes$" "$settings" || fail "no settings in $appdata/Kestrel: $(cat "$settings" 2>&1)"

echo "== F1 and ? show every key; Escape closes, the game's menu stays shut"
for k in F1 question; do
  keys "$k"
  changed "$work/dealt.png" || fail "$k showed nothing"
  sleep 1
  "$probe" grab "$window" "$work/keys-$k.png" || fail "cannot grab the window"
  "$probe" diff "$work/controls.png" "$work/keys-$k.png" | grep -q "^0 " && fail "$k showed the controls"
  keys Escape
  "$probe" shows "$window" "$work/dealt.png" 10000 || fail "Escape after $k left something else than the table"
done

echo "== in the controls, Down Down Enter is Hint"
hints=$(plain "$work/announce.log" | grep -c "^Hint: ")
xdotool mousemove --window "$window" 240 600 click 3
changed "$work/dealt.png" || fail "the right button opened nothing"
keys Down Down Return
wait_for 10 bash -c "[ \$(tr -d '\r' <'$work/announce.log' | grep -c '^Hint: ') -gt $hints ]" ||
  fail "Down Down Enter gave no hint: $(tail -2 "$work/announce.log")"
keys F5
"$probe" shows "$window" "$work/dealt.png" 10000 || fail "the hint's outline stayed, or the table changed"

echo "== Share this deal: the deal's name and command line on the clipboard, said on the title"
xdotool mousemove --window "$window" 240 600 click 3
changed "$work/dealt.png" || fail "the right button opened nothing"
keys Down Down Down Down Down Return
wait_for 10 title_has " · copied: Kestrel deal 42 \\(kestrel --deal 42\\)$" ||
  fail "the title is \"$(xdotool getwindowname "$window")\""
keys F5

echo "== deal 42's clearing line typed as keys clears it"
line=$("$solve" --moves 42 | sed -n 's/^  clear: //p')
[ -n "$line" ] || fail "kestrel-solve has no clearing line for deal 42"
key_names=()
for move in $line; do if [ "$move" = D ]; then key_names+=(space); else key_names+=("$move"); fi; done
keys "${key_names[@]}"
wait_for 120 said "^Table cleared. Score" || fail "the table was not cleared: $(tail -5 "$work/announce.log")"
wait_for 20 said "^Next deal, number" || fail "no next deal after the clear"
plays=$(plain "$work/announce.log" | grep -c " on ")
[ "$plays" -eq "$(echo "$line" | tr -cd '1-7' | wc -c)" ] || fail "$plays plays told for the line's column moves"

echo "== a second start raises the first over a covering window and ends with 0"
sleep 1
"$probe" grab "$window" "$work/before.png" || fail "cannot grab the window"
covered() { ! "$probe" shows "$window" "$work/before.png" 0 2>/dev/null; }
xlogo -geometry "$("$probe" geometry "$window")" 2>/dev/null &
cover=$!
pids+=($cover)
wait_for 10 covered || fail "the window was never covered"
"$wine_run" "$prefix" "$exe" >"$work/second.out" 2>"$work/second.err" &
second=$!
pids+=($second)
await_exit "$second" 60
[ "$code" -eq 0 ] || fail "the second start ended with $code"
[ "$(plain "$work/second.err")" = "kestrel: the running game was raised" ] ||
  fail "the second start said: $(cat "$work/second.err")"
"$probe" shows "$window" "$work/before.png" 10000 || fail "the first window was not raised over the cover"
kill -0 "$first" 2>/dev/null || fail "the first kestrel ended"
kill "$cover"

echo "== Ctrl+Q ends with 0; the deals are in %APPDATA%\\Kestrel"
kestrel_pid=$first
quit_with_ctrl_q
[ "$code" -eq 0 ] || fail "Ctrl+Q: exit code $code"
journal=$appdata/Kestrel/stats.journal
[ -f "$journal" ] || fail "no statistics in $appdata/Kestrel: $(ls -R "$appdata" 2>&1 | head)"
grep -q "deal=42 end=cleared " "$journal" || fail "deal 42's clear is not in the journal: $(cat "$journal")"

echo "== the settings were kept; the four-colour deck has pictures of its own"
grep -q "^kestrel-settings 1$" "$settings" || fail "the settings file: $(cat "$settings")"
start_kestrel --deck four-colour --deal 42
"$probe" shows "$window" "$title" 60000 || fail "title not shown"
"$probe" focus "$window"
tap 240 580
wait_for 10 title_has "deal 42" || fail "the click dealt nothing: \"$(xdotool getwindowname "$window")\""
sleep 1
"$probe" grab "$window" "$work/four-colour.png" || fail "cannot grab the window"
read -r count x y w h <<<"$("$probe" diff "$work/dealt.png" "$work/four-colour.png")"
echo "four-colour: $count pixels differing from the classic deck in $x $y $w $h"
[ "$count" -gt 0 ] || fail "the four-colour deck shows the classic pictures"
quit_with_ctrl_q
[ "$code" -eq 0 ] || fail "Ctrl+Q: exit code $code"

echo "== the quit corner ends with 0"
start_kestrel
"$probe" shows "$window" "$title" 60000 || fail "title not shown"
"$probe" focus "$window"
tap 420 20  # (210, 10): the quit corner
await_exit "$kestrel_pid" 30
[ "$code" -eq 0 ] || fail "the quit corner: exit code $code"

echo "== a deal in play kept at Ctrl+Q under %APPDATA%\\Kestrel; Space, or a tap, puts it back pixel for pixel"
kept=$appdata/Kestrel/deal.kept
from=$(lines_said)
start_kestrel --announce --deal 42
"$probe" focus "$window"
keys space 3 space
wait_for 10 said_since "$from" "^Drew 5 of spades, 15 left" || fail "the moves were not made: $(tail -3 "$work/announce.log")"
grab_settled "$work/kept.png"
quit_with_ctrl_q
[ "$code" -eq 0 ] || fail "Ctrl+Q: exit code $code"
[ -s "$kept" ] || fail "no kept deal in $appdata/Kestrel: $(ls "$appdata/Kestrel")"
[ ! -e "$kept.new" ] || fail "a new file was left beside the kept deal"
for resume in Space tap; do
  start_kestrel
  wait_for 20 title_has "^Tap or Space: back to deal 42 \(score 52\)" ||
    fail "the title is \"$(xdotool getwindowname "$window")\""
  "$probe" focus "$window"
  if [ "$resume" = Space ]; then keys space; else tap 20 580; fi  # the tap on the stock draws nothing
  "$probe" shows "$window" "$work/kept.png" 10000 || fail "after $resume, the window is not the one before Ctrl+Q"
  wait_for 10 title_has "^Kestrel · deal 42" || fail "after $resume, the title is \"$(xdotool getwindowname "$window")\""
  quit_with_ctrl_q
  [ "$code" -eq 0 ] || fail "Ctrl+Q: exit code $code"
done
rm -f "$kept"

echo "== a missing picture is named in one line"
app=$work/app
mkdir -p "$app"
cp "$exe" "$app/kestrel.exe"
cp -r "$device/kestrel" "$app/kestrel"
rm "$app/kestrel/images/37.bmp"
"$wine_run" "$prefix" "$app/kestrel.exe" >"$work/missing.out" 2>"$work/missing.err" &
kestrel_pid=$!
pids+=($!)
wait_for 60 test -s "$work/missing.err" || fail "the missing picture was not named"
sleep 1
[ "$(wc -l <"$work/missing.err")" -eq 1 ] || fail "more than one line: $(cat "$work/missing.err")"
plain "$work/missing.err" | grep -Eq '^kestrel: cannot open .*\\kestrel\\images\\37\.bmp$' ||
  fail "kestrel said: $(cat "$work/missing.err")"
if kill -0 "$kestrel_pid" 2>/dev/null; then
  window=$("$probe" window "$kestrel_pid" 30000) && quit_with_ctrl_q
fi
echo "windows e2e: all passed"
