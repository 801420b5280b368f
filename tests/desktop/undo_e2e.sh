#!/usr/bin/env bash
# The undo and redo keys in the real kestrel, in a virtual X server: a deal
# played by keys, then Ctrl+Z, U, Ctrl+Y, Shift+U, Ctrl+Z and Ctrl+Shift+Z,
# the window after each compared pixel for pixel with kestrel-sim's frame
# after the same moves and the same undo and redo, each key told in words
# (--announce); a refused key says so; the deal's undos counted by
# `kestrel --stats --json` and written in the journal.
#   undo_e2e.sh KESTREL KESTREL_SIM XPROBE DEVICE_ROOT KESTREL_SOLVE TICK_FOR_DEAL
set -uo pipefail
kestrel=$1 sim=$2 probe=$3 device=$4 solve=$5 tick_for_deal=$6

e2e_name=undo-e2e e2e_kept="sim-*/, seen.png, logs/"
source "$(dirname "$0")/e2e_common.sh"
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done
mkdir -p "$work/logs"

start_xvfb
mkdir -p "$work/data" "$work/state" "$work/config" "$work/home"
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
export XDG_CONFIG_HOME=$work/config HOME=$work/home SDL_AUDIODRIVER=dummy
export XPROBE_DUMP=$work/seen.png
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0

seed=4711
moves=($("$solve" --moves "$seed" | sed -n 's/^  clear: //p'))
moves=("${moves[@]:0:5}")
[ "${moves[*]}" = "D D D D 3" ] || fail "deal $seed's clearing line now begins ${moves[*]}, not D D D D 3"

# kestrel-sim's script: the deal, the first $1 moves, then the undo and redo
# commands given.
sim_script() {
  local count=$1 m; shift
  printf 'step 2\ndown 120 160\nstep\nup 120 300\nstep\nstep\n'
  for m in "${moves[@]:0:count}"; do
    if [ "$m" = D ]; then printf 'key A down\nstep\nkey A up\nstep\n'
    else printf 'down %d 150\nstep\nup 120 300\nstep\n' $(( 34 * m - 16 )); fi
  done
  for m in "$@"; do printf '%s\nstep\nstep\n' "$m"; done
}
sim_script 0 >"$work/deal.script"
sim_seed=$("$sim" --root "$device" --script "$work/deal.script" --state | grep '"state":"Play"' | head -1 |
  grep -o '"dealSeed":[0-9]*' | grep -o '[0-9]*$')
tick0=$("$tick_for_deal" "$seed" "$sim_seed") || fail "no simulator clock deals $seed"
# The frame kestrel-sim shows after the script of sim_script's arguments, as $work/sim-NAME/final.png.
sim_frame() {
  local name=$1; shift
  sim_script "$@" >"$work/$name.script"
  "$sim" --root "$device" --tick0 "$tick0" --script "$work/$name.script" --frames "$work/sim-$name" >/dev/null ||
    fail "kestrel-sim on $name"
  echo "$work/sim-$name/final.png"
}

echo "== deal $seed by keys, then its first moves: ${moves[*]}"
"$kestrel" --announce --deal "$seed" >"$work/logs/announce.log" 2>"$work/logs/kestrel.err" &
pids+=($!)
kestrel_pid=$!
window=$("$probe" window "$kestrel_pid" 30000) || fail "no kestrel window"
"$probe" focus "$window"
said_count() { grep -c -- "$1" "$work/logs/announce.log"; }
wait_said() {  # $1: a pattern, $2: how many times it must have been said
  wait_for 10 bash -c "[ \$(grep -c -- '$1' '$work/logs/announce.log') -ge $2 ]" ||
    fail "not said $2 times: $1; said: $(tail -3 "$work/logs/announce.log")"
}
wait_said "^Kestrel. Space or Enter starts a deal" 1
xdotool key space
wait_said "^Deal number $seed\. " 1
"$probe" shows "$window" "$(sim_frame dealt 0)" 10000 || fail "the dealt table differs from kestrel-sim's"
for (( i = 0; i < ${#moves[@]}; i++ )); do
  told=$(grep -c "^Drew \| on " "$work/logs/announce.log")
  if [ "${moves[i]}" = D ]; then xdotool key space; else xdotool key "${moves[i]}"; fi
  wait_said "^Drew \| on " $(( told + 1 ))
done
"$probe" shows "$window" "$(sim_frame played 5)" 10000 || fail "the window differs from kestrel-sim after ${moves[*]}"

# The card the last move played, as its words name it ("4 of spades").
card=$(grep " on " "$work/logs/announce.log" | tail -1 | sed 's/ on .*//')
card=${card,}
# Each key, the words it must say, and the sim's undo and redo after the five moves.
steps=("ctrl+z|^Took back the $card to column 3\. Score [0-9]*, SUPER [0-9]*\.\$|undo"
       "u|^Took back the draw of the .*, 13 left\. Score |undo undo"
       "ctrl+y|^Again: drew .*, 12 left\.|undo undo redo"
       "shift+u|^Again: $card on |undo undo redo redo"
       "ctrl+z|^Took back the $card to column 3\. |undo undo redo redo undo"
       "ctrl+shift+z|^Again: $card on |undo undo redo redo undo redo"
       "ctrl+y|^Nothing to do again\.\$|undo undo redo redo undo redo")
for (( i = 0; i < ${#steps[@]}; i++ )); do
  IFS='|' read -r key words commands <<<"${steps[i]}"
  echo "== $key"
  lines=$(wc -l <"$work/logs/announce.log")
  xdotool key "$key"
  wait_for 10 bash -c "[ \$(wc -l <'$work/logs/announce.log') -gt $lines ]" || fail "$key said nothing"
  sentence=$(sed -n "$(( lines + 1 ))p" "$work/logs/announce.log")
  [[ "$sentence" =~ $words ]] || fail "$key said \"$sentence\", not $words"
  echo "said: $sentence"
  # shellcheck disable=SC2086
  "$probe" shows "$window" "$(sim_frame "key$i" 5 $commands)" 10000 ||
    fail "after $key the window differs from kestrel-sim after ${moves[*]} and $commands"
  sleep 0.05
done

echo "== the deal's undos in the statistics"
xdotool keydown ctrl keydown q sleep 0.15 keyup q keyup ctrl
await_exit "$kestrel_pid" 10
[ "$code" -eq 0 ] || fail "Ctrl+Q: exit code $code"
[ ! -s "$work/logs/kestrel.err" ] || fail "kestrel said: $(cat "$work/logs/kestrel.err")"
# The deal is kept at Ctrl+Q; a deal by number at the next start ends it, as quit, with its undos.
[ -s "$XDG_STATE_HOME/kestrel/deal.kept" ] || fail "the deal in play was not kept"
"$kestrel" --deal 1 2>>"$work/logs/kestrel.err" &
pids+=($!)
kestrel_pid=$!
window=$("$probe" window "$kestrel_pid" 30000) || fail "no kestrel window"
"$probe" focus "$window"
xdotool keydown ctrl keydown q sleep 0.15 keyup q keyup ctrl
await_exit "$kestrel_pid" 10
[ ! -s "$work/logs/kestrel.err" ] || fail "kestrel said: $(cat "$work/logs/kestrel.err")"
grep -q "^kestrel-stats 1 deal=$seed end=quit .* moves=5 hints=0 undos=3 seconds=" "$work/data/kestrel/stats.journal" ||
  fail "the journal holds: $(cat "$work/data/kestrel/stats.journal")"
"$kestrel" --stats --json >"$work/logs/stats.json" 2>"$work/logs/stats.err" || fail "kestrel --stats --json ended with $?"
python3 - "$work/logs/stats.json" "$seed" <<'EOF' || fail "kestrel --stats --json: $(cat "$work/logs/stats.json")"
import json, sys
stats = json.load(open(sys.argv[1]))
(deal,) = stats["last"]
assert (deal["deal"], deal["ended"], deal["undos"], deal["hints"]) == (int(sys.argv[2]), "quit", 3, 0), deal
assert (stats["played"], stats["cleared"], stats["clearedUnaided"]) == (1, 0, 0), stats
EOF
"$kestrel" --stats >"$work/logs/stats.out" 2>&1 || fail "kestrel --stats ended with $?"
grep -q "^Cleared unaided 0 (without an undo or a hint)\$" "$work/logs/stats.out" ||
  fail "kestrel --stats said: $(cat "$work/logs/stats.out")"

echo "PASS"
