#!/usr/bin/env bash
# What a newcomer meets in the real kestrel, in a virtual X server: --help
# lists every key as README.md's table does; a screen reader's pipe that
# closes (--announce | head -1) ends the words, never the game, and the deal
# is still recorded; a damaged picture is named in one line and the game
# plays on; a second start says in one line that it raised the running game
# (and, with --deal, that the deal was not started).
#   newcomer_e2e.sh KESTREL XPROBE DEVICE_ROOT README
set -uo pipefail
kestrel=$1 probe=$2 device=$3 readme=$4

e2e_name=newcomer-e2e e2e_kept="logs/"
source "$(dirname "$0")/e2e_common.sh"
for tool in Xvfb xdotool python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done
mkdir -p "$work/logs"

echo "== --help: a Keys section naming every key, the same keys as README.md's table"
env -u DISPLAY "$kestrel" --help >"$work/help.out" 2>&1 || fail "kestrel --help ended with $?"
python3 - "$work/help.out" "$readme" <<'PY' || fail "--help and README.md disagree on the keys"
import re, sys
help_text, readme = open(sys.argv[1]).read(), open(sys.argv[2]).read()
assert "\nKeys:\n" in help_text, help_text
keys_part = help_text.split("\nKeys:\n", 1)[1]
named = [k.strip() for line in keys_part.splitlines() if line.strip()
         for k in re.split(r",\s*", re.split(r"\s{2,}", line.strip())[0])]
for key in ["1-7", "Space", "Enter", "Escape", "M", "N", "R", "W", "H", "V", "S", "F11", "Ctrl+Q", "B", "the arrows"]:
    assert key in named, f"--help does not list {key}: {named}"
# README's keys table: the rows between its header and the first line that is not a row.
table = readme.split("| Do this |", 1)[1].split("\n\n", 1)[0]
keys_column = " ".join(row.split("|")[2] for row in table.splitlines()[2:])
for key in named:
    assert re.search(r"(?<![A-Za-z0-9+])" + re.escape(key) + r"(?![A-Za-z0-9])", keys_column), \
        f"README.md's keys table lacks {key}"
PY

# The game is installed in a scratch prefix, so a picture can be damaged.
prefix=$work/prefix
mkdir -p "$prefix/bin" "$prefix/share"
cp "$kestrel" "$prefix/bin/kestrel"
cp -r "$device/kestrel" "$prefix/share/kestrel"
kestrel=$prefix/bin/kestrel

start_xvfb
export LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan.supp:print_suppressions=0

# Each part its own runtime, data, state and config folders.
fresh_folders() {
  local home=$work/$1
  mkdir -p "$home/data" "$home/state" "$home/config" "$home/home"
  mkdir -m 700 "$home/run"
  export XDG_RUNTIME_DIR=$home/run XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
  export XDG_CONFIG_HOME=$home/config HOME=$home/home SDL_AUDIODRIVER=dummy
}

await_window() {
  window=$("$probe" window "$1" 30000) || fail "no kestrel window"
  "$probe" focus "$window"
}

quit_kestrel() {
  xdotool keydown ctrl keydown q sleep 0.15 keyup q keyup ctrl
  await_exit "$1" 10
}

echo "== --announce | head -1: the reader goes, the game plays on and keeps its deal"
fresh_folders pipe
mkfifo "$work/words"
head -1 <"$work/words" >"$work/logs/first-line" &
reader=$!
"$kestrel" --announce --deal 4711 >"$work/words" 2>"$work/logs/pipe.err" &
pids+=($!)
game=$!
await_window "$game"
# The title's sentence is the one line the reader takes; then it is gone.
wait_for 10 bash -c "! kill -0 $reader 2>/dev/null" || fail "head never read a line"
grep -q "^Kestrel\. " "$work/logs/first-line" || fail "the first line was: $(cat "$work/logs/first-line")"
# Space deals and W says the position twice: words into the closed pipe.
# A second Space draws, so the deal counts; the keys act in this order.
# Ctrl+Q comes after them: the exit code tells whether the words ended the game.
xdotool key --delay 100 space w w space
quit_kestrel "$game"
[ "$code" -eq 0 ] || fail "the game ended with $code when its reader went away: $(cat "$work/logs/pipe.err")"
[ ! -s "$work/logs/pipe.err" ] || fail "kestrel said: $(cat "$work/logs/pipe.err")"
# Kept for the next start; a deal by number then ends it as quit, with its draw.
[ -s "$XDG_STATE_HOME/kestrel/deal.kept" ] || fail "the deal in play was not kept"
"$kestrel" --deal 1 2>"$work/logs/pipe.err" &
pids+=($!)
game=$!
await_window "$game"
quit_kestrel "$game"
"$kestrel" --stats --json >"$work/logs/stats.json" 2>&1 || fail "kestrel --stats --json ended with $?"
python3 - "$work/logs/stats.json" <<'PY' || fail "the deal was not recorded: $(cat "$work/logs/stats.json")"
import json, sys
stats = json.load(open(sys.argv[1]))
assert stats["played"] == 1, stats
deal = stats["last"][0]
assert (deal["deal"], deal["ended"], deal["moves"]) == (4711, "quit", 1), deal
PY

echo "== a damaged picture: named in one line with its real path and sizes; the game plays on"
fresh_folders damaged
picture=$(cd "$prefix/share/kestrel/images" && pwd -P)/37.bmp
full=$(stat -c %s "$picture")
truncate -s 100 "$picture"
"$kestrel" 2>"$work/logs/damaged.err" &
pids+=($!)
game=$!
await_window "$game"
xdotool key --delay 100 space space
wait_for 10 test -s "$work/logs/damaged.err" || fail "the damaged picture was not named"
quit_kestrel "$game"
[ "$code" -eq 0 ] || fail "the game ended with $code"
[ "$(cat "$work/logs/damaged.err")" = "kestrel: damaged picture $picture: 100 bytes, expected $full" ] ||
  fail "kestrel said: $(cat "$work/logs/damaged.err")"
cp "$device/kestrel/images/37.bmp" "$picture"

echo "== a second start raises the running game and says so in one line; with --deal, that the deal was not started"
fresh_folders second
"$kestrel" 2>"$work/logs/first.err" &
pids+=($!)
game=$!
await_window "$game"
while IFS='|' read -r options said; do
  # shellcheck disable=SC2086  # the options are words
  "$kestrel" $options >"$work/logs/second.out" 2>"$work/logs/second.err"
  code=$?
  [ "$code" -eq 0 ] || fail "kestrel $options (second) ended with $code"
  [ ! -s "$work/logs/second.out" ] || fail "kestrel $options (second) printed: $(cat "$work/logs/second.out")"
  [ "$(cat "$work/logs/second.err")" = "$said" ] || fail "kestrel $options (second) said: $(cat "$work/logs/second.err")"
  kill -0 "$game" 2>/dev/null || fail "the running game ended"
done <<'CASES'
--deal 200|kestrel: the running game was raised; deal 200 was not started
--verdict|kestrel: the running game was raised
CASES
"$kestrel" >"$work/logs/second.out" 2>"$work/logs/second.err" || fail "plain kestrel (second) ended with $?"
[ "$(cat "$work/logs/second.err")" = "kestrel: the running game was raised" ] ||
  fail "plain kestrel (second) said: $(cat "$work/logs/second.err")"
quit_kestrel "$game"
[ "$code" -eq 0 ] || fail "the first game ended with $code"
[ ! -s "$work/logs/first.err" ] || fail "the first game said: $(cat "$work/logs/first.err")"
echo "all passed"
