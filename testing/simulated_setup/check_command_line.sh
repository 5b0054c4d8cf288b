#!/usr/bin/env bash
# Checks a program's command line against cases "exit|stream|text|arguments": exit zero or nonzero, the
# stream (out or err) that must hold the text, the arguments separated by spaces.
set -uo pipefail
program=$1
shift
name=$(basename "$program")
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
