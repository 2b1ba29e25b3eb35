#!/usr/bin/env bash
# What CI pays for `bash scripts/test.sh` on a clean machine: the sanitizer
# test tree configured and built from nothing with the compiler cache off,
# then every test run.
#   bash scripts/build-cost.sh [ctest arguments]   builds and tests in
#                                                  build-cost/, then reports
#   bash scripts/build-cost.sh --report BUILD      reports again on BUILD
# The report: the CPU time (user + system) and wall time of the build and of
# the test run, the build steps that took the most CPU time and the tests that
# took the longest (KELVRA_SLOWEST of each, default 20). KELVRA_JOBS caps the
# parallelism. On a shared machine compare CPU time: waiting for a core
# lengthens the wall time, and the tests' times, but hardly the CPU time.
# Daemons that leave the test's process tree (the private PulseAudio servers)
# are not counted.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
slowest=${KELVRA_SLOWEST:-20}

cpu_time() {
  awk -F': ' -v what="$2" '
    /User time \(seconds\)/   { user = $2 }
    /System time \(seconds\)/ { sys = $2 }
    /Elapsed \(wall clock\)/  { wall = $2 }
    END {
      if (user == "") { print "no /usr/bin/time -v output in " FILENAME > "/dev/stderr"; exit 1 }
      printf "%s: %.1f CPU-minutes (user %.0f s + system %.0f s), wall time %s\n", what, (user + sys) / 60, user, sys, wall
    }' "$1"
}

report() {
  local build=$1
  cpu_time "$build/build-time.log" "Build"
  cpu_time "$build/test-time.log" "Tests"
  awk '/User time \(seconds\)|System time \(seconds\)/ { split($0, f, ": "); total += f[2] }
       END { printf "Together: %.1f CPU-minutes\n", total / 60 }' "$build/build-time.log" "$build/test-time.log"
  # steps.log: user and system seconds, then the output (none for a step
  # without one); failed steps add a line of their own, which is skipped.
  awk '$1 ~ /^[0-9.]+$/ && $2 ~ /^[0-9.]+$/ { n++; sum += $1 + $2 }
       END { printf "Build steps noted: %d, together %.1f CPU-minutes\n", n, sum / 60 }' "$build/steps.log"
  echo "Slowest build steps (CPU seconds):"
  awk '$1 ~ /^[0-9.]+$/ && $2 ~ /^[0-9.]+$/ { out = $3 == "" ? "(no output)" : $3; printf "%8.1f  %s\n", $1 + $2, out }' \
    "$build/steps.log" | sort -rn | sed -n "1,${slowest}p"
  echo "Slowest tests (seconds of wall time):"
  sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1/p' "$build/test.log" |
    sort -rn | sed -n "1,${slowest}p" | awk '{ printf "%8.1f  %s\n", $1, $2 }'
  grep -E '^[0-9]+% tests passed|^The following tests FAILED' "$build/test.log" || true
}

if [[ ${1:-} == --report ]]; then
  [[ $# -eq 2 ]] || { sed -n '2,14p' "${BASH_SOURCE[0]}" >&2; exit 2; }
  report "$2"
  exit 0
fi

"$root/scripts/setup.sh"
build="$root/build-cost"
rm -rf "$build"
mkdir -p "$build"
source "$root/scripts/ccache-env.sh"
export CCACHE_DISABLE=1
jobs=${KELVRA_JOBS:-$(nproc)}
echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg)" >"$build/load.log"
if ! /usr/bin/time -v -o "$build/build-time.log" bash -c '
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRA_SANITIZE=ON -DKELVRA_TESTS=ON -DKELVRA_WERROR=ON \
          -DKELVRA_STEP_LOG="$2/steps.log" &&
    cmake --build "$2" --parallel "$3"' build "$root" "$build" "$jobs" >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log" >&2
  exit 1
fi
echo "Load after the build: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$build/load.log"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
/usr/bin/time -v -o "$build/test-time.log" \
  ctest --test-dir "$build" --output-on-failure --parallel "$jobs" "$@" >"$build/test.log" 2>&1 || status=$?
echo "Load after the tests: $(cut -d' ' -f1-3 /proc/loadavg)" >>"$build/load.log"
report "$build"
cat "$build/load.log"
exit "$status"
