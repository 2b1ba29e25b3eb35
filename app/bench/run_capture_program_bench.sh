#!/usr/bin/env bash
# The capture program alone with system audio as the other side, as a
# meeting runs it: kelvra-audio-host --target system on the meeting bench's
# private sound server (the cables, the test microphone, a speaker of its
# own as the default output) with a 650 Hz tone playing on the default
# output. After KELVRA_BENCH_SETTLE (10 s) it measures SECONDS: the capture
# program's CPU and wake-ups a second (thread_cpu.sh), the server's CPU,
# and what the program handed on against real time with its sound share
# (20 ms blocks with a peak above -30 dBFS; the tone is sound throughout).
#
#   bash app/bench/run_capture_program_bench.sh BUILD_DIR [SECONDS]   (default 30 s)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:?usage: $0 BUILD_DIR [SECONDS]}
seconds=${2:-30}
settle=${KELVRA_BENCH_SETTLE:-10}

source "$root/app/bench/program_scratch.sh"

play_tone

PULSE_SERVER="unix:$scratch/pulse/native" "$build/bin/kelvra-audio-host" --target system --exclude-pids $$ \
  >"$scratch/capture.pcm" 2>"$scratch/capture.err" &
program_pid=$!
sleep "$settle"
kill -0 "$program_pid" || { echo "the capture program ended:" >&2; cat "$scratch/capture.err" >&2; exit 1; }

bytes_now() { stat -c %s "$scratch/capture.pcm"; }
echo "KELVRA_BENCH program=capture server=$sound_server settle_s=$settle"
server_start=$(server_ticks)
bytes_start=$(bytes_now)
started=$(date +%s.%N)
bash "$root/app/bench/thread_cpu.sh" "$program_pid" "$seconds"
ended=$(date +%s.%N)
bytes_end=$(bytes_now)
server_cpu_since "$server_start" "$seconds"
# Mono 16-bit at 48 kHz: 1,920 bytes a 20 ms block.
tail -c +$((bytes_start + 1)) "$scratch/capture.pcm" | head -c $((bytes_end - bytes_start)) |
  od -An -v -t d2 -w1920 | awk -v real="$(echo "$ended - $started" | bc)" '
    { peak = 0; for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > peak) peak = v }
      blocks++; if (peak > 1036) sound++ }
    END { printf "KELVRA_BENCH_CAPTURE audio_per_real_time=%.3f sound_share=%.1f%% seconds=%.1f\n",
          blocks * 0.02 / real, (blocks ? 100 * sound / blocks : 0), real }'
