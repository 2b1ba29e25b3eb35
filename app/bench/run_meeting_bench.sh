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
# the default output from the bench's detached player (play_tone), for
# KELVRA_BENCH_LISTEN=system, or =player (that player as the application the
# other side comes from).
if [ -n "${KELVRA_BENCH_QUANTUM:-}" ]; then
  PIPEWIRE_RUNTIME_DIR="$scratch/pulse/runtime" pw-metadata -n settings 0 clock.force-quantum "$KELVRA_BENCH_QUANTUM" >/dev/null
fi
if [ "${KELVRA_BENCH_LISTEN:-}" = player ]; then
  KELVRA_BENCH_OTHER_SIDE=tone
  export KELVRA_BENCH_LISTEN="app:$tone_player"
fi
if [ "${KELVRA_BENCH_OTHER_SIDE:-}" = tone ]; then
  play_tone
fi

# KELVRA_BENCH_OTHER_SIDE=chromium: Debian's chromium (headless) joins a call
# on chromium_join.html (a ring, then the microphone and a new audio context
# with the other side's 650 Hz tone 3 s on) KELVRA_BENCH_JOIN_S (1) seconds
# before the program starts, for KELVRA_BENCH_LISTEN=system or
# app:/usr/lib/chromium/chromium.
start_browser() {
  # Chromium refuses to start as root with its sandbox on; a user keeps it.
  local sandbox=()
  [ "$(id -u)" -eq 0 ] && sandbox=(--no-sandbox)
  PULSE_SERVER="unix:$scratch/pulse/native" setsid -f chromium --headless=new "${sandbox[@]}" --disable-gpu \
    --disable-quic --disable-background-networking --disable-component-update --disable-sync \
    --use-fake-ui-for-media-stream --autoplay-policy=no-user-gesture-required --no-first-run \
    --user-data-dir="$scratch/chromium" "file://$root/app/bench/chromium_join.html" </dev/null >/dev/null 2>&1
}
if [ "${KELVRA_BENCH_OTHER_SIDE:-}" = chromium ]; then
  start_browser
  sleep "${KELVRA_BENCH_JOIN_S:-1}"
fi

# KELVRA_BENCH_OTHER_SIDE=chromium-at-start: the program signs in first; then
# the browser is started KELVRA_BENCH_PRESS_AFTER_S (0.5) seconds before the
# Start is pressed, or, when negative, that long after it, and each new
# stream of the server is stamped on the program's clock (the bench's
# KELVRA_BENCH_APP_STREAM lines), so the other side's first sound at its
# service can be read against the browser's first stream.
press_file=
if [ "${KELVRA_BENCH_OTHER_SIDE:-}" = chromium-at-start ]; then
  press_file="$scratch/press"
  PULSE_SERVER="unix:$scratch/pulse/native" python3 -c '
import re, subprocess, sys, time
out = open(sys.argv[1], "w", buffering=1)
events = subprocess.Popen(["pactl", "subscribe"], stdout=subprocess.PIPE, text=True)
for line in events.stdout:
    new = re.search(r"Event .new. on sink-input #(\d+)", line)
    if not new:
        continue
    at_ms = time.clock_gettime(time.CLOCK_MONOTONIC) * 1000
    listing = subprocess.run(["pactl", "list", "sink-inputs"], capture_output=True, text=True).stdout
    block = re.search(r"Sink Input #%s\n(.*?)(?:\n\n|\Z)" % new.group(1), listing, re.S)
    binary = re.search(r"application.process.binary = \"([^\"]*)\"", block.group(1)) if block else None
    print("KELVRA_BENCH_APP_STREAM at_ms=%d input=%s binary=%s" % (at_ms, new.group(1), binary.group(1) if binary else "?"), file=out)
' "$scratch/streams.log" &
  echo $! >"$scratch/stamper.pid"
fi

PULSE_SERVER="unix:$scratch/pulse/native" APPDATA="$scratch/data" XDG_DATA_HOME="$scratch/keys" \
  TMPDIR="$scratch" KELVRA_AUDIO_HOST="$build/bin/kelvra-audio-host" KELVRA_BENCH_PLATFORM=$platform \
  KELVRA_BENCH_PRESS_FILE="$press_file" \
  "$build/app/kelvra-meeting-bench" "$mode" >"$scratch/out.log" 2>"$scratch/err.log" &
program_pid=$!

if [ -n "$press_file" ]; then
  for _ in $(seq 1200); do
    grep -q '^KELVRA_BENCH signed_in' "$scratch/out.log" 2>/dev/null && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  after=${KELVRA_BENCH_PRESS_AFTER_S:-0.5}
  if awk -v a="$after" 'BEGIN { exit !(a < 0) }'; then
    touch "$press_file"
    sleep "${after#-}"
    start_browser
  else
    start_browser
    sleep "$after"
    touch "$press_file"
  fi
  echo "KELVRA_BENCH browser_started_s=$after"
fi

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
# The capture program the meeting runs (system audio or an application as
# the other side), if any: "pid utime+stime voluntary-switches" summed over
# its threads.
capture_program_ticks() {
  local pid
  pid=$(pgrep -P "$program_pid" -x kelvra-audio-ho | head -n 1) || true
  [ -n "$pid" ] || return 0
  local ticks=0 switches=0 task stat
  for task in /proc/"$pid"/task/*; do
    stat=$(cat "$task/stat" 2>/dev/null) || continue
    set -- ${stat##*) }
    ticks=$((ticks + ${12} + ${13}))
    switches=$((switches + $(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "$task/status" 2>/dev/null || echo 0)))
  done
  echo "$pid $ticks $switches"
}
# Its CPU and wake-ups a second between two samples of capture_program_ticks.
capture_program_since() {
  [ -n "$1" ] || return 0
  local now
  now=$(capture_program_ticks)
  set -- $1 $now "$2"
  [ "$#" -eq 7 ] && [ "$1" = "$4" ] || { echo "KELVRA_CAPTURE_PROGRAM_CPU restarted=1"; return 0; }
  awk -v ticks=$(($5 - $2)) -v switches=$(($6 - $3)) -v hz="$(getconf CLK_TCK)" -v seconds="$7" \
    'BEGIN { printf "KELVRA_CAPTURE_PROGRAM_CPU cpu_percent=%.2f wakeups_per_second=%.1f seconds=%d\n",
             100 * ticks / hz / seconds, switches / seconds, seconds }'
}
# One measured window: every thread's CPU, the exceptions thrown and the frames drawn.
measure() {
  local phase=$1 throws_start frames_start server_start audio_start capture_start
  counts_now
  audio_start=$(audio_totals)
  throws_start=$(count THROWS)
  frames_start=$(count FRAMES)
  echo "KELVRA_BENCH program=meeting mode=$mode server=$sound_server display=$display phase=$phase settle_s=$settle"
  server_start=$(server_ticks)
  capture_start=$(capture_program_ticks)
  # KELVRA_BENCH_FREEZE_S=N: the sound server stopped (SIGSTOP) for N
  # seconds, 5 s into the window.
  if [ -n "${KELVRA_BENCH_FREEZE_S:-}" ]; then
    (sleep 5; kill -STOP "$(cat "$scratch/pulse/daemon.pid")"; sleep "$KELVRA_BENCH_FREEZE_S"
     kill -CONT "$(cat "$scratch/pulse/daemon.pid")") &
  fi
  bash "$root/app/bench/thread_cpu.sh" "$program_pid" "$seconds"
  server_cpu_since "$server_start" "$seconds"
  capture_program_since "$capture_start" "$seconds"
  audio_since "$audio_start"
  counts_now
  awk -v a="$(count THROWS)" -v b="$throws_start" -v seconds="$seconds" \
    'BEGIN { printf "KELVRA_BENCH_THROWS per_second=%.2f count=%d seconds=%d\n", (a - b) / seconds, a - b, seconds }'
  awk -v a="$(count FRAMES)" -v b="$frames_start" -v seconds="$seconds" \
    'BEGIN { printf "KELVRA_BENCH_FRAMES per_second=%.2f count=%d seconds=%d\n", (a - b) / seconds, a - b, seconds }'
  # How long after the press each service got its first sound (stamped
  # within 100 ms, on the same clock).
  # With the browser stamped: also after its first stream.
  cat "$scratch/out.log" "$scratch/streams.log" 2>/dev/null |
    awk '/^KELVRA_BENCH_PRESSED / { split($2, a, "="); pressed = a[2] }
         /^KELVRA_BENCH_APP_STREAM .*binary=chromium/ { split($2, a, "="); if (!app) app = a[2] }
         /^KELVRA_BENCH_FIRST_SOUND / { split($2, s, "="); split($3, t, "="); first[s[2]] = t[2] }
         END { for (k in first) if (pressed) {
                 printf "KELVRA_BENCH_FIRST_SOUND service=%s after_press_ms=%d", k, first[k] - pressed
                 if (app) printf " app_stream_after_press_ms=%d after_app_stream_ms=%d", app - pressed, first[k] - app
                 printf "\n" } }' | sort
  # What the captures said of themselves: each stream's first block, a
  # stream opened again or given up, audio dropped as stale.
  grep -E '^KELVRA_(CAPTURE_[A-Z_]+|MIC_STALLED|BUS stalled|STALE_AUDIO|LISTEN|SOURCES saved)' "$scratch/err.log" | sed 's/^/KELVRA_BENCH_LOG /' || true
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
