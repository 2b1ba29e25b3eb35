#!/usr/bin/env bash
# The anchors the meeting's figures are held against, measured like the
# program: kelvra-anchor-sound-loop (one direction's sound work in a bare
# libpulse loop) on the same private sound server run_meeting_bench.sh makes
# (KELVRA_SOUND_SERVER=pipewire: PipeWire), and kelvra-anchor-quick-window
# twice, as the one-text window (a text changing ten times a second) and as
# the page (--page: about 80 items like the meeting page's), offscreen, or
# with KELVRA_BENCH_DISPLAY=xvfb on a private Xvfb display, on the scene
# graph the program picks there. All three run at once; after
# KELVRA_BENCH_SETTLE (10 s) each is measured by thread_cpu.sh over the same
# window, then all are stopped by their process ids. Prints each, then the
# sums with either window:
#
#   KELVRA_ANCHOR sound_percent=... window_percent=... page_percent=... sum_percent=... page_sum_percent=... server=... display=...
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
page_pid=
stop_window() {
  for pid in $window_pid $page_pid; do kill "$pid" 2>/dev/null || true; done
}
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
QT_QPA_PLATFORM=$platform "$build/app/kelvra-anchor-quick-window" --page >"$scratch/page.log" 2>&1 &
page_pid=$!
sleep "$settle"
for pid in "$program_pid" "$window_pid" "$page_pid"; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "an anchor ended during start-up:" >&2
    cat "$scratch/sound.log" "$scratch/window.log" "$scratch/page.log" >&2
    exit 1
  fi
done

echo "KELVRA_BENCH program=anchors server=$sound_server display=$display settle_s=$settle"
server_start=$(server_ticks)
bash "$root/app/bench/thread_cpu.sh" "$program_pid" "$seconds" >"$scratch/sound.cpu" &
sound_measure=$!
bash "$root/app/bench/thread_cpu.sh" "$page_pid" "$seconds" >"$scratch/page.cpu" &
page_measure=$!
bash "$root/app/bench/thread_cpu.sh" "$window_pid" "$seconds" >"$scratch/window.cpu"
wait "$sound_measure" "$page_measure"
server_cpu_since "$server_start" "$seconds"
sed 's/^/sound /' "$scratch/sound.cpu"
sed 's/^/window /' "$scratch/window.cpu"
sed 's/^/page /' "$scratch/page.cpu"
process() { sed -n 's/^KELVRA_PROCESS_CPU cpu_percent=\([0-9.]*\).*/\1/p' "$1"; }
awk -v sound="$(process "$scratch/sound.cpu")" -v window="$(process "$scratch/window.cpu")" \
  -v page="$(process "$scratch/page.cpu")" -v server="$sound_server" -v display="$display" \
  'BEGIN { printf "KELVRA_ANCHOR sound_percent=%.2f window_percent=%.2f page_percent=%.2f sum_percent=%.2f page_sum_percent=%.2f server=%s display=%s\n", sound, window, page, sound + window, sound + page, server, display }'
