#!/usr/bin/env bash
# Runs one example host on a fresh simulator set-up and checks its text output: bin folder, then the host's command.
set -euo pipefail
bin=$1
shift
lines=20
# The set-up's settings store, data folder and calibration, from the simulated scan's own writer.
setup=$("$bin/quenda-simulated-scan" --prepare)
eval "$setup"
root=$(dirname "$XDG_DATA_HOME")
trap 'rm -rf "$root"' EXIT
out="$root/points.txt"
"$@" "$bin/libQuendaCore.so" Fictor-sim.cal "$lines" "$out"
# Every line three numbers; the simulator's lines are not empty.
points=$(wc -l <"$out")
if ((points < lines)); then
  echo "FAILED: $points points for $lines lines" >&2
  exit 1
fi
if ! awk 'NF != 3 || $1 + 0 != $1 || $2 + 0 != $2 || $3 + 0 != $3 { bad = 1 } END { exit bad }' "$out"; then
  echo "FAILED: a line of $out is not three numbers" >&2
  exit 1
fi
echo "OK: $points points in $lines lines"
