#!/usr/bin/env bash
# The latency bench itself: a short run prints its figures, and a move that
# never shows (a draw from an empty stock, asked of it by a stand-in for the
# solver) is told in a line naming that move, ends its deal, and the run goes
# on with the next deal to its figures, then ends with exit code 1.
#   desktop_latency_test.sh BIN_DIR
set -uo pipefail
bin=$1 here=$(dirname "$0")
work=$(mktemp -d /tmp/kestrel-latency-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$here/desktop_latency.sh" "$bin" 12 >"$work/out" 2>"$work/err" || fail "12 moves ended with $?: $(cat "$work/err")"
cat "$work/out"
number='[0-9]+\.[0-9]{2}'
for who in all keys clicks; do
  count=$([ $who = all ] && echo 12 || echo 6)
  grep -Eq "^  $who +$count moves: median $number ms, worst $number ms, [0-9]+ over a refresh\$" "$work/out" || fail "no figures for $who"
done
grep -Eq "^  one display refresh [0-9.]+ ms \([0-9]+ Hz; .*frames paced at [0-9]+ ms\$" "$work/out" || fail "no refresh"
grep -Eq "^  load average before .*, after " "$work/out" || fail "no load average"

# The stock holds 16 cards: the 17th draw has nothing to show.
printf '#!/bin/sh\necho "seed $2: clearable (17 moves)"\necho "  clear:%s"\n' "$(printf ' D%.0s' $(seq 17))" >"$work/solve"
chmod +x "$work/solve"
"$here/desktop_latency.sh" "$bin" 20 "$work/solve" >"$work/out" 2>"$work/err"
code=$?
[ "$code" -eq 1 ] || fail "a move that never shows: exit code $code, said: $(cat "$work/out" "$work/err")"
[ "$(cat "$work/err")" = "kestrel-latency-probe: deal 1, move 17 (draw by key): no frame showed it within 5000 ms; told \"No cards left in the stock.\"" ] ||
  fail "a move that never shows was told as: $(cat "$work/err")"
# Deal 1 timed its 16 draws before the failing one; deal 2 the 4 left.
grep -q "deals 1 (failed) 2 (in part)\$" "$work/out" || fail "the run did not go on to deal 2: $(cat "$work/out")"
grep -Eq "^  all +20 moves: median $number ms" "$work/out" || fail "no figures for the moves timed: $(cat "$work/out")"
grep -q "^  deals that failed: 1 " "$work/out" || fail "the failed deal is not counted: $(cat "$work/out")"
echo PASS
