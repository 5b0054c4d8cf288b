#!/usr/bin/env bash
# Runs one example host on a fresh simulator set-up and checks its text output: bin folder, then the host's command.
# --high-level first: the host takes the settings' calibration (it is given the library, a count and the output).
# --quiet first: the host's standard output and error must hold nothing but its own lines (the libraries
# log nothing by default; QUENDA_LOG is unset for it).
set -euo pipefail
high_level=0 quiet=0
while [[ ${1:-} == --* ]]; do
  case $1 in
    --high-level) high_level=1 ;;
    --quiet) quiet=1 ;;
  esac
  shift
done
bin=$1
shift
lines=20
# The set-up's settings store, data folder and calibration, from the simulated scan's own writer.
setup=$("$bin/quenda-simulated-scan" --prepare)
eval "$setup"
root=$(dirname "$XDG_DATA_HOME")
trap 'rm -rf "$root"' EXIT
out="$root/points.txt"
if ((high_level)); then
  set -- "$@" "$bin/libQuendaCore.so" "$lines" "$out"
else
  set -- "$@" "$bin/libQuendaCore.so" Fictor-sim.cal "$lines" "$out"
fi
if ((quiet)); then
  env -u QUENDA_LOG "$@" >"$root/host.out" 2>"$root/host.err"
  # The host writes one summary line; a sanitizer's report of a clean exit is empty too.
  if cat "$root/host.out" "$root/host.err" | grep -v -e "lines written" -e "stripes written" -e "^$" | grep -q .; then
    echo "FAILED: the libraries wrote into a quiet host's output:" >&2
    cat "$root/host.out" "$root/host.err" >&2
    exit 1
  fi
else
  "$@"
fi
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
