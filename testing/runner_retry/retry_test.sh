#!/usr/bin/env bash
# Tests of tools/retry-test-on-runner-fault with programs that fail as a loaded machine makes them
# fail, or fail on their own; then checks that every registered test command runs through the tool.
set -uo pipefail
tool=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export RETRY_TEST_PAUSE=0
failures=0

# A program that fails the first `fails` times with `message` on standard error (and `stdout` on
# standard output), then passes.
fake() {
  local fails=$1 message=$2 stdout=${3:-}
  cat >"$work/prog" <<SCRIPT
#!/usr/bin/env bash
n=\$(cat "$work/count" 2>/dev/null || echo 0)
echo \$((n + 1)) >"$work/count"
if ((n < $fails)); then
  printf '%b' "$stdout"
  [[ -n "$message" ]] && printf '%b\n' "$message" >&2
  exit 134
fi
echo '[  PASSED  ] 1 test.'
SCRIPT
  chmod +x "$work/prog"
  rm -f "$work/count"
}

expect() {
  local name=$1 status=$2 attempts=$3
  "$tool" "$work/prog" >/dev/null 2>&1
  local got=$? runs
  runs=$(cat "$work/count")
  if ((got != status || runs != attempts)); then
    echo "FAILED: $name: status $got after $runs run(s), expected $status after $attempts" >&2
    failures=$((failures + 1))
  fi
}

# The display refusing the client, in each form it takes: retried until the program runs.
for message in 'qt.qpa.xcb: could not connect to display :117' 'Error: cannot open display: :117' \
  'Maximum number of clients reached' 'Invalid MIT-MAGIC-COOKIE-1 key' \
  'qt.qpa.xcb: could not connect to display \nThis application failed to start because no Qt platform plugin could be initialized.'; do
  fake 1 "$message"
  expect "display: $message" 0 2
done
# The sanitizer's shadow memory refused before any test ran.
fake 2 '==1234==Shadow memory range interleaves with an existing memory mapping. ASan cannot proceed correctly. ABORTING.'
expect "shadow memory" 0 3
# Three refusals in a row: the failure is passed on.
fake 3 'could not connect to display :117'
expect "three refusals" 134 3
# A failure of the program's own is passed on at once, whatever else it printed.
fake 1 'Segmentation fault'
expect "own failure" 134 1
fake 1 'could not connect to display :117' '[ RUN      ] A.B\n[  FAILED  ] A.B\n'
expect "a test failed" 134 1
fake 1 'Shadow memory range interleaves with an existing memory mapping' '[ RUN      ] A.B\n'
expect "shadow message once tests ran" 134 1
# Ended before printing anything: retried; silent in every attempt, the failure is passed on.
fake 1 ''
expect "silent once" 0 2
fake 3 ''
expect "silent every time" 134 3
# The leak checker's tracer crashing at exit after the tests passed: retried; when it crashes in
# every attempt, the tests still passed each time and the run counts as passed.
tracer='Tracer caught signal 11: addr=0xd20 pc=0x7f sp=0x7f\n==1==LeakSanitizer has encountered a fatal error.'
fake 1 "$tracer" '[  PASSED  ] 1 test.\n'
expect "tracer once" 0 2
fake 3 "$tracer" '[  PASSED  ] 1 test.\n'
expect "tracer every time" 0 3
fake 1 "$tracer" '[ RUN      ] A.B\n'
expect "tracer before any pass" 134 1

# Every test command of the build runs through the tool (only this test runs bash itself).
while IFS= read -r line; do
  name=${line#add_test(\[=\[}
  name=${name%%\]=\]*}
  [[ $name == retry_test_on_runner_fault ]] && continue
  if [[ $line != *"] \"$tool\" "* ]]; then
    echo "FAILED: test $name does not run through the retry tool: $line" >&2
    failures=$((failures + 1))
  fi
done < <(find "$build" -name CTestTestfile.cmake -exec grep -h '^add_test(' {} +)
# Programs whose tests are listed at test time are listed through it as well.
while IFS= read -r file; do
  if ! grep -q "TEST_EXECUTOR \[==\[$tool\]==\]" "$file"; then
    echo "FAILED: $file lists its tests without the retry tool" >&2
    failures=$((failures + 1))
  fi
done < <(find "$build" -name '*_include.cmake' -path '*]_include.cmake')

if ((failures != 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "retry tool: all checks passed"
