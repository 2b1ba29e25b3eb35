#!/usr/bin/env bash
# Runs the device tests that lost their server on the PipeWire lane many
# times, several private PipeWire stacks at once, and tallies every run and
# every server that ended by itself. Not part of CI.
#   bash scripts/pipewire-soak.sh BUILD_DIR [SOAKS] [VENUE_RUNS] [AT_ONCE]
# SOAKS runs of the freeze soak (OwnDaemon.StallsAtRandomMoments..., 20
# rounds, a random seed each, on a PipeWire stack of its own; 50 by
# default) and VENUE_RUNS of venue_device_tests (10), each on a PipeWire
# fixture of its own, AT_ONCE at a time (4). Logs stay in the folder it
# prints.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:?build folder}" && pwd)
soaks=${2:-50}
venue_runs=${3:-10}
at_once=${4:-4}
work=$(mktemp -d /tmp/kelvra-pipewire-soak.XXXXXX)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/testing/pulse/lsan_suppressions.txt}
export KELVRA_SOUND_SERVER=pipewire

# One run, "soak N" or "venue N": its log in $work, its exit status in the
# tally line it prints.
run_one() {
  local kind=$1 number=$2 log="$work/$1-$2.log" status=0
  if [[ $kind == soak ]]; then
    KELVRA_FREEZE_SEED=random "$build/audio/audio_device_tests" \
      --gtest_filter='*StallsAtRandomMoments*' >"$log" 2>&1 || status=$?
  else
    local pulse="$work/venue-$number-pipewire"
    if bash "$root/testing/pulse/pulse_fixture.sh" start "$pulse" --owner $$ >>"$log" 2>&1; then
      # A suite a process, as CTest runs them: the audio library keeps the
      # server it first reached for the whole process.
      local suite
      for suite in $("$build/app/venue_device_tests" --gtest_list_tests | sed -n 's/^\([^ ].*\)\.$/\1/p'); do
        KELVRA_TEST_PULSE_DIR=$pulse "$build/app/venue_device_tests" --gtest_filter="$suite.*" >>"$log" 2>&1 || status=$?
      done
      bash "$root/testing/pulse/pulse_fixture.sh" stop "$pulse" >>"$log" 2>&1 || true
    else
      status=125
    fi
  fi
  echo "$kind $number: exit $status"
}
export -f run_one
export root build work

{
  for i in $(seq "$soaks"); do echo "soak $i"; done
  for i in $(seq "$venue_runs"); do echo "venue $i"; done
} | xargs -P "$at_once" -L 1 bash -c 'run_one "$@"' _ | tee "$work/tally"

echo "logs: $work"
echo "runs: $(wc -l <"$work/tally"), passed: $(grep -c ': exit 0$' "$work/tally" || true)"
echo "servers that ended by themselves:"
grep -h "^the private .* ended: " "$work"/*.log || echo "  none"
