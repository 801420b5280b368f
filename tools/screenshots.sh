#!/usr/bin/env bash
# Makes the README's screenshots with kestrel-sim: the title, a game in play
# and the menu, each the screen as shown after a scripted run.
# Usage: tools/screenshots.sh [SIM] [OUTDIR]
set -euo pipefail
sim=${1:-build/bin/kestrel-sim}
out=${2:-docs/screenshots}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Taps every column a few times, drawing from the stock in between.
play() {
  printf 'down 120 160\nstep\nup 120 160\nstep\n'
  for round in 1 2 3 4 5 6; do
    for x in 10 44 78 112 146 180 214; do
      printf 'down %d 150\nstep\nup %d 150\nstep\n' "$x" "$x"
    done
    printf 'key A down\nstep\nkey A up\nstep\n'
  done
}

shoot() {  # name, script on stdin
  rm -rf "$work/frames"
  "$sim" --tick0 424242 --frames "$work/frames" > /dev/null
  cp "$work/frames/final.png" "$out/$1.png"
}

printf 'step\n' | shoot title
play | shoot play
{ play; printf 'key C down\nstep\nkey C up\n'; } | shoot menu
echo "screenshots in $out"
