#!/usr/bin/env bash
# A running meeting in the real program, as thread_cpu.sh sees it:
# kelvra-meeting-bench (the main routine, its window on Qt's offscreen
# platform, signed in at a local account service, the interpretation
# services local fakes in a child process) on a private PulseAudio daemon
# with the cables and the test microphone, and a data folder of its own.
# Once the meeting runs it settles (KELVRA_BENCH_SETTLE, 10 s), measures
# every thread's CPU and counts the exceptions thrown meanwhile, then stops
# the program and the daemon by their process ids.
#
#   bash app/bench/run_meeting_bench.sh BUILD_DIR speak|both|idle [SECONDS]   (default 60 s)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:?usage: $0 BUILD_DIR speak|both|idle [SECONDS]}
mode=${2:?usage: $0 BUILD_DIR speak|both|idle [SECONDS]}
seconds=${3:-60}
settle=${KELVRA_BENCH_SETTLE:-10}

source "$root/app/bench/program_scratch.sh"

PULSE_SERVER="unix:$scratch/pulse/native" APPDATA="$scratch/data" XDG_DATA_HOME="$scratch/keys" \
  TMPDIR="$scratch" KELVRA_AUDIO_HOST="$build/bin/kelvra-audio-host" \
  "$build/app/kelvra-meeting-bench" "$mode" >"$scratch/out.log" 2>"$scratch/err.log" &
program_pid=$!

# The ready line comes once the meeting runs (or, at rest, once signed in).
for _ in $(seq 1200); do
  grep -q '^KELVRA_BENCH ready' "$scratch/out.log" 2>/dev/null && break
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q '^KELVRA_BENCH ready' "$scratch/out.log"; then
  echo "kelvra-meeting-bench did not get ready:" >&2
  tail -n 40 "$scratch/err.log" >&2
  exit 1
fi
sleep "$settle"

throws() { grep '^KELVRA_BENCH_THROWS' "$scratch/out.log" | tail -n 1 | sed 's/.*count=//'; }
kill -USR1 "$program_pid"
sleep 0.2
throws_start=$(throws)
echo "KELVRA_BENCH program=meeting mode=$mode settle_s=$settle"
bash "$root/app/bench/thread_cpu.sh" "$program_pid" "$seconds"
kill -USR1 "$program_pid"
sleep 0.2
throws_end=$(throws)
awk -v a="$throws_end" -v b="$throws_start" -v seconds="$seconds" \
  'BEGIN { printf "KELVRA_BENCH_THROWS per_second=%.2f count=%d seconds=%d\n", (a - b) / seconds, a - b, seconds }'
if ! kill -0 "$program_pid" 2>/dev/null; then
  echo "kelvra-meeting-bench ended during the measurement:" >&2
  tail -n 40 "$scratch/err.log" >&2
  exit 1
fi
