#!/usr/bin/env bash
# The whole program at rest, as a user starts it: `kelvra` (its main
# routine) with the window on Qt's offscreen platform, a private PulseAudio
# daemon with the cables, and a data folder of its own. After it has settled
# it measures every thread's CPU with thread_cpu.sh, then stops the program
# and the daemon by their process ids.
#
#   bash app/bench/run_idle_program_bench.sh BUILD_DIR [SECONDS]   (default 60 s)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:?usage: $0 BUILD_DIR [SECONDS]}
seconds=${2:-60}
settle=${KELVRA_BENCH_SETTLE:-10}

source "$root/app/bench/program_scratch.sh"

PULSE_SERVER="unix:$scratch/pulse/native" QT_QPA_PLATFORM=offscreen APPDATA="$scratch/data" \
  XDG_DATA_HOME="$scratch/keys" KELVRA_AUDIO_HOST="$build/bin/kelvra-audio-host" \
  "$build/bin/kelvra" >"$scratch/out.log" 2>"$scratch/err.log" &
program_pid=$!
sleep "$settle"
if ! kill -0 "$program_pid" 2>/dev/null; then
  echo "kelvra ended during start-up:" >&2
  cat "$scratch/err.log" >&2
  exit 1
fi
echo "KELVRA_BENCH program=idle settle_s=$settle"
bash "$root/app/bench/thread_cpu.sh" "$program_pid" "$seconds"
