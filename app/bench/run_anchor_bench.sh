#!/usr/bin/env bash
# The anchors the meeting's figures are held against, measured like the
# program: kelvra-anchor-sound-loop (one direction's sound work in a bare
# libpulse loop) on the same private daemon run_meeting_bench.sh makes, and
# kelvra-anchor-quick-window (a minimal Qt Quick window changing a text ten
# times a second) offscreen, or with KELVRA_BENCH_DISPLAY=xvfb on a private
# Xvfb display. Both run at once; after KELVRA_BENCH_SETTLE (10 s) each is
# measured by thread_cpu.sh over the same window, then both are stopped by
# their process ids. Prints both, then the sum:
#
#   KELVRA_ANCHOR sound_percent=... window_percent=... sum_percent=... display=...
#
#   bash app/bench/run_anchor_bench.sh BUILD_DIR [SECONDS]   (default 60 s)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:?usage: $0 BUILD_DIR [SECONDS]}
seconds=${2:-60}
settle=${KELVRA_BENCH_SETTLE:-10}
display=${KELVRA_BENCH_DISPLAY:-offscreen}

source "$root/app/bench/program_scratch.sh"
window_pid=
stop_window() { [ -n "$window_pid" ] && kill "$window_pid" 2>/dev/null || true; }
trap 'stop_window; cleanup' EXIT

platform=offscreen
if [ "$display" = xvfb ]; then
  start_private_xvfb
  platform=xcb
fi

PULSE_SERVER="unix:$scratch/pulse/native" "$build/app/kelvra-anchor-sound-loop" >"$scratch/sound.log" 2>&1 &
program_pid=$!
QT_QPA_PLATFORM=$platform "$build/app/kelvra-anchor-quick-window" >"$scratch/window.log" 2>&1 &
window_pid=$!
sleep "$settle"
for pid in "$program_pid" "$window_pid"; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "an anchor ended during start-up:" >&2
    cat "$scratch/sound.log" "$scratch/window.log" >&2
    exit 1
  fi
done

echo "KELVRA_BENCH program=anchors display=$display settle_s=$settle"
bash "$root/app/bench/thread_cpu.sh" "$program_pid" "$seconds" >"$scratch/sound.cpu" &
sound_measure=$!
bash "$root/app/bench/thread_cpu.sh" "$window_pid" "$seconds" >"$scratch/window.cpu"
wait "$sound_measure"
sed 's/^/sound /' "$scratch/sound.cpu"
sed 's/^/window /' "$scratch/window.cpu"
process() { sed -n 's/^KELVRA_PROCESS_CPU cpu_percent=\([0-9.]*\).*/\1/p' "$1"; }
awk -v sound="$(process "$scratch/sound.cpu")" -v window="$(process "$scratch/window.cpu")" -v display="$display" \
  'BEGIN { printf "KELVRA_ANCHOR sound_percent=%.2f window_percent=%.2f sum_percent=%.2f display=%s\n", sound, window, sound + window, display }'
