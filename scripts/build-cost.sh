#!/usr/bin/env bash
# What a clean build of the sanitizer test tree costs.
#   bash scripts/build-cost.sh                   builds it from nothing in
#                                                build-cost with the compiler
#                                                cache off, then reports
#   bash scripts/build-cost.sh TIME_LOG BUILD    reports on an earlier build:
#                                                TIME_LOG holds its
#                                                /usr/bin/time -v output and
#                                                BUILD its .ninja_log
# The report: user + system CPU seconds, wall time and the slowest objects
# (KELVRA_SLOWEST of them, default 20). KELVRA_JOBS caps the parallelism.
# On a shared machine compare CPU time: waiting for a core lengthens the wall
# time and each object's time, but hardly the CPU time.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
slowest=${KELVRA_SLOWEST:-20}

report() {
  local time_log=$1 build=$2
  awk -F': ' '
    /User time \(seconds\)/   { user = $2 }
    /System time \(seconds\)/ { sys = $2 }
    /Elapsed \(wall clock\)/  { wall = $2 }
    END {
      if (user == "") { print "no /usr/bin/time -v output found" > "/dev/stderr"; exit 1 }
      printf "CPU time: %.0f s (user %.0f s + system %.0f s) = %.1f CPU-minutes\n", user + sys, user, sys, (user + sys) / 60
      printf "Wall time: %s\n", wall
    }' "$time_log"
  # .ninja_log: start and end in milliseconds, then the output. A later line
  # for the same output replaces an earlier one.
  echo "Slowest objects (seconds, including any wait for a core):"
  awk -F'\t' '!/^#/ { took[$4] = ($2 - $1) / 1000 } END { for (o in took) printf "%8.1f  %s\n", took[o], o }' \
    "$build/.ninja_log" | sort -rn | head -n "$slowest"
}

if [[ $# -eq 2 ]]; then
  report "$1" "$2"
  exit 0
fi
if [[ $# -ne 0 ]]; then
  sed -n '2,12p' "${BASH_SOURCE[0]}" >&2
  exit 2
fi

"$root/scripts/setup.sh"
build="$root/build-cost"
rm -rf "$build"
source "$root/scripts/ccache-env.sh"
export CCACHE_DISABLE=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRA_SANITIZE=ON -DKELVRA_TESTS=ON >/dev/null
time_log="$build/time.log"
if ! /usr/bin/time -v -o "$time_log" cmake --build "$build" --parallel "${KELVRA_JOBS:-$(nproc)}" >"$build/build.log" 2>&1; then
  tail -n 40 "$build/build.log" >&2
  exit 1
fi
report "$time_log" "$build"
