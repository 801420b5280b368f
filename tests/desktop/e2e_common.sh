# What the desktop's end-to-end scripts share: a scratch folder, children
# ended at exit (the games first, then the X server they draw on), and waits.
# Sourced after the script sets `e2e_name` and `e2e_kept` (what a failed run leaves to look at).
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; exit 1; }

work=$(mktemp -d "/tmp/kestrel-$e2e_name.XXXXXX")
pids=()
cleanup() {
  local i pid
  for (( i = ${#pids[@]} - 1; i >= 0; i-- )); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || continue
    wait_for 10 bash -c "! kill -0 $pid 2>/dev/null" || kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  if [ "$failed" -eq 0 ]; then rm -rf "$work"; else echo "kept for a look: $work ($e2e_kept)" >&2; fi
}
trap cleanup EXIT

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Polls a condition (a command) for up to $1 seconds.
wait_for() {
  local deadline=$(( $(now_ms) + $1 * 1000 )); shift
  until "$@"; do
    [ "$(now_ms)" -ge "$deadline" ] && return 1
    sleep 0.05
  done
}

# Starts the X server the games draw on (a 1024 x 1024 screen), ended at exit, and exports DISPLAY.
start_xvfb() {
  mkdir -p "$work/logs"
  Xvfb -displayfd 3 -screen 0 1024x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/logs/xvfb.log" &
  pids+=($!)
  wait_for 30 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/logs/xvfb.log")"
  export DISPLAY=:$(cat "$work/display")
}

# Sets `code` to the exit code of a child that is to end within $2 seconds.
await_exit() {
  wait_for "$2" bash -c "! kill -0 $1 2>/dev/null" || fail "kestrel ($1) did not end"
  wait "$1"
  code=$?
}
