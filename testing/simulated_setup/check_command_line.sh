#!/usr/bin/env bash
# Checks a program's command line against cases "exit|stream|text|arguments": exit zero or nonzero, the
# stream (out or err) that must hold the text, the arguments separated by spaces. Without cases, those of
# the scan programs' common options (--lines, --frequency, --keep).
set -uo pipefail
program=$1
shift
name=$(basename "$program")
if (($# == 0)); then
  set -- "zero|out|usage: $name|--help" \
    "zero|out|usage: $name|--lines 5 -h" \
    "nonzero|err|--bogus: unknown option; the options are --lines VALUE|--bogus" \
    "nonzero|err|--lines needs a value: a whole number from 1 to 1000000|--lines" \
    "nonzero|err|--lines 0: a whole number from 1 to 1000000|--lines=0" \
    "nonzero|err|--lines 1e3: a whole number from 1 to 1000000|--lines 1e3" \
    "nonzero|err|--keep takes no value|--keep=yes" \
    "nonzero|err|--frequency 1: a whole number from 2 to 1000|--frequency=1"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for case in "$@"; do
  IFS='|' read -r status stream text arguments <<<"$case"
  # shellcheck disable=SC2086
  "$program" $arguments >"$work/out" 2>"$work/err"
  code=$?
  if [[ $status == zero && $code -ne 0 ]] || [[ $status == nonzero && $code -eq 0 ]]; then
    echo "FAILED: $name $arguments: exit $code, expected $status" >&2
    failed=1
  fi
  if ! grep -qF -- "$text" "$work/$stream"; then
    echo "FAILED: $name $arguments: std$stream lacks \"$text\":" >&2
    cat "$work/$stream" >&2
    failed=1
  fi
done
((failed == 0)) && echo "OK: $name's command line"
exit $failed
