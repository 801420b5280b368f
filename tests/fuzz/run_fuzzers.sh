#!/usr/bin/env bash
# run_fuzzers.sh [--fresh] BUILD SECONDS [TARGET...]
# Runs each fuzzer of BUILD (made by build_fuzzers.sh) for SECONDS, all six
# when no target is named, and reports the executions of each and in total.
# The corpus grows in BUILD/fuzz-corpus/TARGET; --fresh starts from the seeds
# alone in a scratch folder. Crashing inputs are kept in BUILD/fuzz-artifacts.
# FUZZ_ARGS adds libFuzzer options (e.g. -len_control=0 to try long inputs
# at once). Exit code 1 when any fuzzer found a fault.
set -uo pipefail
fresh=0
if [ "${1:-}" = "--fresh" ]; then fresh=1; shift; fi
if [ $# -lt 2 ]; then
  echo "usage: run_fuzzers.sh [--fresh] BUILD SECONDS [TARGET...]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(bmp_file_api bmp_stdio sim_script window_proc stats_journal kept_deal)
seeds=$build/fuzz-seeds
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"
total=0
failed=0
for target in "${targets[@]}"; do
  case $target in
    bmp_file_api | bmp_stdio)
      # From nothing to well past a whole title picture (230454 bytes).
      seed_dirs=("$seeds/art/kestrel/images" "$seeds/art/kestrel/snd" "$seeds/loader")
      max_len=400000 ;;
    sim_script) seed_dirs=("$seeds/sim_script"); max_len=4096 ;;
    window_proc) seed_dirs=("$seeds/window_proc"); max_len=4096 ;;
    stats_journal) seed_dirs=("$seeds/stats_journal"); max_len=8192 ;;
    kept_deal) seed_dirs=("$seeds/kept_deal"); max_len=8192 ;;
    *) echo "run_fuzzers: no fuzzer '$target'" >&2; exit 2 ;;
  esac
  if [ $fresh -eq 1 ]; then
    corpus=$(mktemp -d)
  else
    corpus=$build/fuzz-corpus/$target
    mkdir -p "$corpus"
  fi
  log=$build/fuzz-logs/$target.log
  "$build/bin/fuzz_$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=60 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" ${FUZZ_ARGS:-} \
    "$corpus" "${seed_dirs[@]}" > "$log" 2>&1
  code=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)
  execs=${execs:-0}
  inputs=$(find "$corpus" -type f | wc -l)
  [ $fresh -eq 1 ] && rm -rf "$corpus"
  total=$((total + execs))
  echo "fuzz $target: $execs execs in ${seconds} s, corpus $inputs inputs, exit code $code"
  if [ $code -ne 0 ] || [ "$execs" -eq 0 ]; then
    failed=1
    echo "---- $log (end) ----"
    tail -n 60 "$log"
  fi
done
echo "fuzz total: $total execs"
exit $failed
