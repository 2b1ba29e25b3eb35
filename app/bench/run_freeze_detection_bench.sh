#!/usr/bin/env bash
# How soon an idle window shows a sound server that froze, and its thaw:
# `kelvra` offscreen on a private sound server (PulseAudio, or PipeWire with
# KELVRA_SOUND_SERVER=pipewire), left alone; then, RUNS times, the server is
# frozen (SIGSTOP of pulseaudio, or of pipewire and pipewire-pulse) a few
# seconds into the quiet, until the program says it does not respond, and
# thawed (SIGCONT), until it says the server answers. Prints each run and
# the min/median/max of both, with the machine's load at the start and end.
#
#   bash app/bench/run_freeze_detection_bench.sh BUILD_DIR [RUNS]   (default 10)
#
# KELVRA_BENCH_FROZEN_S: how long the server stays frozen once the program
# said so (2 s by default; a long freeze fills the server's queue of
# connections).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:?usage: $0 BUILD_DIR [RUNS]}
runs=${2:-10}
export KELVRA_BENCH_FIXTURE=tests KELVRA_BENCH_MIC=tone

source "$root/app/bench/program_scratch.sh"

# The server's processes as the fixture recorded them, each signalled only
# while it is still the process started (same id, same start time).
frozen_names=(daemon)
[ "$sound_server" = pipewire ] && frozen_names=(pipewire daemon)
signal_server() {
  local name pid
  for name in "${frozen_names[@]}"; do
    pid=$(cat "$scratch/pulse/$name.pid")
    if [ "$(awk '{print $22}' "/proc/$pid/stat")" = "$(cat "$scratch/pulse/$name.start")" ]; then
      kill "-$1" "$pid"
    fi
  done
}
thaw_on_exit() {
  signal_server CONT 2>/dev/null || true
  cleanup
}
trap thaw_on_exit EXIT

lines() { grep -c "^KELVRA_SOUND_SERVER $1" "$scratch/err.log" || true; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Milliseconds from now until a new line "KELVRA_SOUND_SERVER $1" (polled
# every 10 ms), after signalling the server with $2; at most 60 s.
time_until_line() {
  local before started
  before=$(lines "$1")
  started=$(now_ms)
  signal_server "$2"
  while [ "$(lines "$1")" -le "$before" ]; do
    if [ $(($(now_ms) - started)) -gt 60000 ]; then
      echo "no 'KELVRA_SOUND_SERVER $1' line within 60 s" >&2
      exit 1
    fi
    sleep 0.01
  done
  echo $(($(now_ms) - started))
}

PULSE_SERVER="unix:$scratch/pulse/native" QT_QPA_PLATFORM=offscreen APPDATA="$scratch/data" \
  XDG_DATA_HOME="$scratch/keys" KELVRA_AUDIO_HOST="$build/bin/kelvra-audio-host" \
  "$build/bin/kelvra" >"$scratch/out.log" 2>"$scratch/err.log" &
program_pid=$!
for _ in $(seq 600); do grep -q '^KELVRA_ENGINE loop=running' "$scratch/out.log" && break; sleep 0.05; done
if ! kill -0 "$program_pid" 2>/dev/null; then
  echo "kelvra ended during start-up:" >&2
  cat "$scratch/err.log" >&2
  exit 1
fi

echo "KELVRA_BENCH freeze_detection server=$sound_server runs=$runs load_start=\"$(cut -d' ' -f1-3 /proc/loadavg)\""
shown=()
ended=()
RANDOM=$$
for run in $(seq "$runs"); do
  # Anywhere in the 5 s of quiet the window waits before it asks (from the
  # listing that showed the last thaw), and past it.
  quiet_ms=$((RANDOM % 8000))
  sleep "$(awk -v ms="$quiet_ms" 'BEGIN { print ms / 1000 }')"
  frozen=$(time_until_line "not responding" STOP)
  sleep "${KELVRA_BENCH_FROZEN_S:-2}"
  thawed=$(time_until_line "answers" CONT)
  echo "KELVRA_BENCH run=$run quiet_ms=$quiet_ms freeze_shown_ms=$frozen thaw_shown_ms=$thawed"
  shown+=("$frozen")
  ended+=("$thawed")
done

summary() {
  printf '%s\n' "${@:2}" | sort -n | awk -v name="$1" '{ v[NR] = $1 }
    END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
          printf "KELVRA_BENCH %s min_ms=%d median_ms=%d max_ms=%d\n", name, v[1], m, v[NR] }'
}
summary freeze_shown "${shown[@]}"
summary thaw_shown "${ended[@]}"
echo "KELVRA_BENCH load_end=\"$(cut -d' ' -f1-3 /proc/loadavg)\""
