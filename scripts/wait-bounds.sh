#!/usr/bin/env bash
# Runs the tests that time the program's own bounded waits (a quit, a start
# on a frozen server, a hand-over) and says which waits took longer than the
# program's own bound in this build. The tests hold each wait only to a
# bound stretched for a loaded machine; on a quiet machine a wait past the
# program's own bound is a fault that stretch hides (a missed wake that
# falls back on a timer). Run it on a quiet machine, on the test tree
# (build-test/ or KELVRA_TEST_TREE). Arguments go to ctest; without any it
# runs the device tests (-R _device_tests), one at a time (KELVRA_JOBS
# raises that, at the cost of quiet). Exits 1 when a wait exceeds its bound
# or no wait was recorded.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${KELVRA_TEST_TREE:-$root/build-test}
reports=$(mktemp -d)
trap 'rm -rf "$reports"' EXIT
[[ $# -gt 0 ]] || set -- -R _device_tests
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
# A folder: each run of a test program writes a file of its own there.
if ! GTEST_OUTPUT="xml:$reports/" ctest --test-dir "$build" --parallel "${KELVRA_JOBS:-1}" "$@" \
  >"$reports/ctest.log" 2>&1; then
  echo "ctest: $(grep -E 'tests passed|tests failed' "$reports/ctest.log" || echo 'did not finish')"
  sed -n '/The following tests FAILED/,$p' "$reports/ctest.log"
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

# Each case's properties: name="<wait>_ms" and name="<wait>_own_bound_ms",
# as attributes of its <testcase> or as <property> rows under it.
over=0
checked=0
while IFS=$'\t' read -r case wait took own; do
  checked=$((checked + 1))
  if ((took > own)); then
    over=$((over + 1))
    printf 'OVER  %s  %s: %s ms, its bound %s ms\n' "$case" "$wait" "$took" "$own"
  else
    printf 'ok    %s  %s: %s ms of %s ms\n' "$case" "$wait" "$took" "$own"
  fi
done < <(
  cat "$reports"/*.xml 2>/dev/null | tr '\n' ' ' | sed 's/<testcase /\n<testcase /g' | awk '
    /^<testcase / {
      match($0, /name="[^"]*"/); name = substr($0, RSTART + 6, RLENGTH - 7)
      match($0, /classname="[^"]*"/); suite = substr($0, RSTART + 11, RLENGTH - 12)
      delete value
      rest = $0
      # attribute form: wait_ms="N"; row form: name="wait_ms" value="N"
      while (match(rest, /[a-z0-9_]+_ms="[0-9]+"/)) {
        pair = substr(rest, RSTART, RLENGTH); rest = substr(rest, RSTART + RLENGTH)
        split(pair, kv, "=\""); value[kv[1]] = kv[2] + 0
      }
      rest = $0
      while (match(rest, /name="[a-z0-9_]+_ms" value="[0-9]+"/)) {
        pair = substr(rest, RSTART, RLENGTH); rest = substr(rest, RSTART + RLENGTH)
        split(pair, kv, "\""); value[kv[2]] = kv[4] + 0
      }
      for (key in value) {
        if (key ~ /_own_bound_ms$/) {
          wait = substr(key, 1, length(key) - length("_own_bound_ms"))
          if ((wait "_ms") in value) printf "%s.%s\t%s\t%d\t%d\n", suite, name, wait, value[wait "_ms"], value[key]
        }
      }
    }')
echo "$checked waits checked, $over over their bound"
((checked > 0)) || { echo "no timed waits were recorded: did the tests run?"; exit 1; }
((over == 0))
