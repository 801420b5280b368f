#!/usr/bin/env bash
# The desktop game's input latency under Xvfb: from a click or key to the
# frame that shows its effect, over MOVES moves (200 by default) along
# clearing lines, keys and clicks in turn (kestrel-latency-probe).
#   desktop_latency.sh BIN_DIR [MOVES] [SOLVE]
# BIN_DIR holds kestrel, kestrel-solve and kestrel-latency-probe; SOLVE
# stands in for kestrel-solve when given; FIRST_DEAL, in the environment,
# is the deal to start from (1 by default). The game keeps its statistics and
# its instance socket in a scratch folder of the run.
set -euo pipefail
bin=$1 moves=${2:-200} solve=${3:-$1/kestrel-solve}
work=$(mktemp -d /tmp/kestrel-latency.XXXXXX)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for (( tries = 0; tries < 600; tries++ )); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "desktop_latency: Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display") XDG_RUNTIME_DIR=$work/run XDG_DATA_HOME=$work/data
# Kept deals and settings stay in the scratch folder, never the user's.
export XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
mkdir -m 700 "$XDG_RUNTIME_DIR"
# A player who has opened the keys panel before: the title bar no longer points at F1.
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/kestrel"
printf 'kestrel-settings 1\nwinnable=off\ndeck=classic\nsound=on\nkeys-seen=yes\n' >"$XDG_CONFIG_HOME/kestrel/settings"
"$bin/kestrel-latency-probe" "$bin/kestrel" "$solve" "$moves" ${FIRST_DEAL:-}
