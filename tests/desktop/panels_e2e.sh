#!/usr/bin/env bash
# The controls and the keys panels in the real kestrel under Xvfb, at scale
# 1, 2 and full screen: the right button opens the controls over the picture
# without tapping the game; Up, Down and Enter or a click on a row work them;
# F1 and ? show every key; Escape closes a panel without reaching the game;
# the title points at F1 until a panel is first opened, and not again after
# a restart; a setting changed in the panel is kept in the settings file.
#   panels_e2e.sh KESTREL XPROBE
set -uo pipefail
kestrel=$(realpath "$1") probe=$(realpath "$2")

e2e_name=panels-e2e e2e_kept="*.png, logs/"
source "$(dirname "$0")/e2e_common.sh"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done

mkdir -p "$work/logs"
start_xvfb
export XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
export HOME=$work/home SDL_AUDIODRIVER=dummy
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$HOME"
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0
settings=$XDG_CONFIG_HOME/kestrel/settings

start_kestrel() {
  "$kestrel" "$@" >>"$work/logs/kestrel.out" 2>>"$work/logs/kestrel.err" &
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
title_has() { [[ "$(title)" =~ $1 ]]; }
expect_title() { wait_for 10 title_is "$1" || fail "the title is \"$(title)\", not \"$1\""; }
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
# The window shows something else than $1 within 10 s.
expect_changed() {
  local deadline=$(( $(now_ms) + 10000 ))
  while "$probe" shows "$window" "$1" 0 2>/dev/null; do
    [ "$(now_ms)" -ge "$deadline" ] && fail "$2: the window did not change"
    sleep 0.05
  done
}
# A screen point (240 x 320) as a window point: the picture at the largest whole multiple, centred.
window_point() {
  local w h scale
  read -r w h <<<"$("$probe" size "$window")"
  scale=$(( w / 240 < h / 320 ? w / 240 : h / 320 ))
  echo "$(( (w - 240 * scale) / 2 + $1 * scale + scale / 2 )) $(( (h - 320 * scale) / 2 + $2 * scale + scale / 2 ))"
}
click_at() {  # button, screen x, screen y
  xdotool mousemove --window "$window" $(window_point "$2" "$3") click "$1"
}
# The controls panel's rows: 20 pixels apart from y = 50; Undo is row 0.
row_y() { echo $(( 50 + 20 * $1 + 9 )); }
key() { xdotool key --delay 30 "$@"; }

echo "== a newcomer's title points at F1; the panels at scale 2 (the window as it opens)"
start_kestrel --deal 42
expect_title "Kestrel · deal 42 · F1: keys"
key space
expect_title "Kestrel · deal 42 · F1: keys"
grab_settled "$work/dealt.png"

check_panels() {  # $1: where, for messages
  echo "-- $1: a right click on column 1 opens the controls and plays nothing; Escape closes them, nothing else"
  click_at 3 17 130
  expect_changed "$work/dealt.png" "$1: right click"
  grab_settled "$work/controls-$1.png"
  read -r count x y w h <<<"$("$probe" diff "$work/dealt.png" "$work/controls-$1.png")"
  [ "$x" -ge 8 ] && [ "$y" -ge 28 ] && [ $(( x + w )) -le 232 ] || fail "$1: the panel is at $x $y $w $h"
  key Escape
  "$probe" shows "$window" "$work/dealt.png" 10000 || fail "$1: Escape left something else than the table (the menu?)"
  title_has "deal 42( · 1 hint)?$" || fail "$1: the title is \"$(title)\""

  echo "-- $1: F1 and ? show every key; Escape closes, the game's menu stays shut"
  for k in F1 question; do
    key "$k"
    expect_changed "$work/dealt.png" "$1: $k"
    grab_settled "$work/keys-$1.png"
    "$probe" diff "$work/controls-$1.png" "$work/keys-$1.png" | grep -q "^0 " && fail "$1: $k showed the controls"
    key Escape
    "$probe" shows "$window" "$work/dealt.png" 10000 || fail "$1: Escape after $k left something else than the table"
  done

  echo "-- $1: by keys, Down Down Enter is Hint; by a click on its row, Verdict"
  click_at 3 120 300
  "$probe" shows "$window" "$work/controls-$1.png" 10000 || fail "$1: the controls are not as before"
  key Down Down Return
  wait_for 10 title_has "· 1 hint$" || fail "$1: Hint by keys: the title is \"$(title)\""
  expect_changed "$work/dealt.png" "$1: the hint's outline"
  key Left  # a key the game ignores takes the outline away
  "$probe" shows "$window" "$work/dealt.png" 10000 || fail "$1: the hint's outline stayed"
  click_at 3 200 300
  expect_changed "$work/dealt.png" "$1: right click"
  click_at 1 120 "$(row_y 3)"
  wait_for 10 title_has "· (can be cleared|cannot be cleared any more) · 1 hint$" || fail "$1: Verdict by a click: \"$(title)\""
  click_at 3 200 300
  click_at 1 120 "$(row_y 3)"
  wait_for 10 title_has "deal 42 · 1 hint$" || fail "$1: Verdict off by a click: \"$(title)\""
  "$probe" shows "$window" "$work/dealt.png" 10000 || fail "$1: the table changed under the panels"
}

check_panels scale-2
title_has "F1: keys" && fail "the title still points at F1"
grep -q "^keys-seen=yes$" "$settings" || fail "the settings do not remember the keys were seen: $(cat "$settings" 2>&1)"

echo "== scale 1"
"$probe" resize "$window" 240 320 || fail "resize"
"$probe" shows "$window" "$work/dealt.png" 10000 || fail "not shown at scale 1"
check_panels scale-1

echo "== full screen"
key F11
wait_for 10 bash -c "[ \"\$('$probe' size $window)\" = '1024 1024' ]" || fail "full screen is $("$probe" size "$window")"
"$probe" shows "$window" "$work/dealt.png" 10000 || fail "not shown full screen"
check_panels full-screen

echo "== Share this deal: the deal's name and command line copied, said on the title"
click_at 3 120 300
for (( i = 0; i < 5; i++ )); do key Down; done
key Return
wait_for 10 title_has " · copied: Kestrel deal [0-9]+ \\(kestrel --deal [0-9]+\\)$" || fail "the title is \"$(title)\""

echo "== the settings panel, by keys: winnable deals on, kept in the file"
click_at 3 120 300
for (( i = 0; i < 6; i++ )); do key Down; done
key Return
key Return
wait_for 10 grep -q "^winnable=on$" "$settings" || fail "winnable deals were not kept: $(cat "$settings")"
key Escape Escape
"$probe" shows "$window" "$work/dealt.png" 10000 || fail "Escape twice left something else than the table"
quit_kestrel

echo "== after a restart: no pointer at F1; a fresh deal is a winnable one"
start_kestrel
wait_for 10 title_is "Kestrel" || fail "the title is \"$(title)\""
key space
wait_for 10 title_has "^Kestrel · winnable deal [0-9]+$" || fail "the title is \"$(title)\""
quit_kestrel
[ -s "$work/logs/kestrel.err" ] && fail "kestrel said: $(cat "$work/logs/kestrel.err")"
echo "panels e2e: all passed"
