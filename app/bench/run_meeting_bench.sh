#!/usr/bin/env bash
# A running meeting in the real program, as thread_cpu.sh sees it:
# kelvra-meeting-bench (the main routine, its window on Qt's offscreen
# platform, signed in at a local account service, the interpretation
# services local fakes in a child process) on a private PulseAudio daemon
# with the cables and the test microphone, and a data folder of its own.
# Once the meeting runs it settles (KELVRA_BENCH_SETTLE, 10 s), measures
# every thread's CPU and counts the exceptions thrown and the frames the
# window drew meanwhile, then stops the program and the daemon by their
# process ids.
#
# KELVRA_BENCH_DISPLAY=xvfb puts the window on a private Xvfb display
# instead, on the platform and scene graph the program picks there, as on
# a virtual machine or a remote desktop. In mode signin (signed out, the
# sign-in page) it then measures three phases in turn: the window visible,
# covered by another window, and unmapped (as a window manager does with
# a minimised window).
#
#   bash app/bench/run_meeting_bench.sh BUILD_DIR speak|both|idle|signin [SECONDS]   (default 60 s)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
usage="usage: $0 BUILD_DIR speak|both|idle|signin [SECONDS]"
build=${1:?$usage}
mode=${2:?$usage}
seconds=${3:-60}
settle=${KELVRA_BENCH_SETTLE:-10}
display=${KELVRA_BENCH_DISPLAY:-offscreen}

source "$root/app/bench/program_scratch.sh"

platform=offscreen
if [ "$display" = xvfb ]; then
  start_private_xvfb
  platform=display
fi

# KELVRA_BENCH_QUANTUM=N forces PipeWire's graph cycle to N frames (a
# common remedy for crackling); KELVRA_BENCH_OTHER_SIDE=tone plays a tone on
# the default output from a detached player of the bench's own, for
# KELVRA_BENCH_LISTEN=system, or =player (that player as the application the
# other side comes from). The player is a copy of pacat under a name of its
# own: the test microphone's feeder is pacat too, and an executable that
# runs twice is not offered as an application.
if [ -n "${KELVRA_BENCH_QUANTUM:-}" ]; then
  PIPEWIRE_RUNTIME_DIR="$scratch/pulse/runtime" pw-metadata -n settings 0 clock.force-quantum "$KELVRA_BENCH_QUANTUM" >/dev/null
fi
player="$scratch/kelvra-bench-player"
if [ "${KELVRA_BENCH_LISTEN:-}" = player ]; then
  KELVRA_BENCH_OTHER_SIDE=tone
  export KELVRA_BENCH_LISTEN="app:$player"
fi
if [ "${KELVRA_BENCH_OTHER_SIDE:-}" = tone ]; then
  cp "$(command -v pacat)" "$player"
  sox -n -r 48000 -c 1 -b 16 -e signed -t raw "$scratch/tone.raw" synth 600 sine 650 vol 0.25
  (PULSE_SERVER="unix:$scratch/pulse/native" setsid "$player" --raw --format=s16le --rate=48000 --channels=1 \
    "$scratch/tone.raw" </dev/null >/dev/null 2>&1 & echo $! >"$scratch/tone.pid")
fi

PULSE_SERVER="unix:$scratch/pulse/native" APPDATA="$scratch/data" XDG_DATA_HOME="$scratch/keys" \
  TMPDIR="$scratch" KELVRA_AUDIO_HOST="$build/bin/kelvra-audio-host" KELVRA_BENCH_PLATFORM=$platform \
  "$build/app/kelvra-meeting-bench" "$mode" >"$scratch/out.log" 2>"$scratch/err.log" &
program_pid=$!

# The ready line comes once the meeting runs (at rest once signed in, in
# mode signin once the sign-in page shows).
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

count() { grep "^KELVRA_BENCH_$1" "$scratch/out.log" | tail -n 1 | sed 's/.*count=//'; }
counts_now() {
  local before
  before=$(grep -c '^KELVRA_BENCH_FRAMES' "$scratch/out.log" || true)
  kill -USR1 "$program_pid"
  for _ in $(seq 50); do
    [ "$(grep -c '^KELVRA_BENCH_FRAMES' "$scratch/out.log" || true)" -gt "$before" ] && break
    sleep 0.02
  done
}
# audio_totals: each service's latest "service audio_ms sound_ms at_ms"
# (the services' totals, once a second, with their own clock's time).
audio_totals() {
  grep '^KELVRA_BENCH_AUDIO ' "$scratch/out.log" | awk '{ split($2, s, "="); split($3, a, "="); split($4, n, "=");
    split($5, t, "="); last[s[2]] = a[2] " " n[2] " " t[2] } END { for (k in last) print k, last[k] }' | sort
}
# What each interpretation service received between two totals, against the
# real time between them. Service 0 is the direction that started first.
audio_since() {
  join <(echo "$1") <(audio_totals) | awk '{
    audio = ($5 - $2) / 1000; sound = ($6 - $3) / 1000; seconds = ($7 - $4) / 1000
    printf "KELVRA_BENCH_AUDIO_WINDOW service=%s audio_per_real_time=%.3f sound_share=%.1f%% seconds=%.1f\n",
      $1, (seconds > 0 ? audio / seconds : 0), (audio > 0 ? 100 * sound / audio : 0), seconds }'
}
# One measured window: every thread's CPU, the exceptions thrown and the frames drawn.
measure() {
  local phase=$1 throws_start frames_start server_start audio_start
  counts_now
  audio_start=$(audio_totals)
  throws_start=$(count THROWS)
  frames_start=$(count FRAMES)
  echo "KELVRA_BENCH program=meeting mode=$mode server=$sound_server display=$display phase=$phase settle_s=$settle"
  server_start=$(server_ticks)
  bash "$root/app/bench/thread_cpu.sh" "$program_pid" "$seconds"
  server_cpu_since "$server_start" "$seconds"
  audio_since "$audio_start"
  counts_now
  awk -v a="$(count THROWS)" -v b="$throws_start" -v seconds="$seconds" \
    'BEGIN { printf "KELVRA_BENCH_THROWS per_second=%.2f count=%d seconds=%d\n", (a - b) / seconds, a - b, seconds }'
  awk -v a="$(count FRAMES)" -v b="$frames_start" -v seconds="$seconds" \
    'BEGIN { printf "KELVRA_BENCH_FRAMES per_second=%.2f count=%d seconds=%d\n", (a - b) / seconds, a - b, seconds }'
  # Resident memory and threads at the end of the window.
  awk '/^VmRSS:/ { rss = $2 } /^Threads:/ { threads = $2 }
       END { printf "KELVRA_BENCH_MEMORY rss_mib=%.1f threads=%d\n", rss / 1024, threads }' "/proc/$program_pid/status"
  if ! kill -0 "$program_pid" 2>/dev/null; then
    echo "kelvra-meeting-bench ended during the measurement:" >&2
    tail -n 40 "$scratch/err.log" >&2
    exit 1
  fi
}

measure visible
if [ "$display" = xvfb ] && [ "$mode" = signin ]; then
  window_id=$(DISPLAY=$xvfb_display xdotool search --sync --onlyvisible --pid "$program_pid" | head -n 1)
  # A window of another program over the whole screen (display places its
  # window itself; it is moved to the corner).
  DISPLAY=$xvfb_display display -size "${xvfb_size}" xc:gray &
  cover_pid=$!
  DISPLAY=$xvfb_display xdotool search --sync --name '^ImageMagick: ' windowmove --sync 0 0
  sleep 2
  measure covered
  kill "$cover_pid"
  wait "$cover_pid" 2>/dev/null || true
  DISPLAY=$xvfb_display xdotool windowunmap --sync "$window_id"
  sleep 2
  measure unmapped
fi
