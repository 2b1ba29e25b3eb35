#!/usr/bin/env bash
# The capture program through a sink that delivers nothing for a while, as
# a user meets a suspended or stuck output: kelvra-audio-host --target
# system on a private server (KELVRA_SOUND_SERVER, PulseAudio by default)
# with a tone playing, then for SECONDS (30) its followed stream gets
# nothing: PulseAudio's default sink is suspended; on PipeWire, where a
# suspended sink goes on running for its readers, each link from the player
# into the capture is cut as the graph announces it. Then the sink plays
# again. Each of ROUNDS (3) rounds prints how often the capture reopened
# its stream, whether it said it stays silent and when it was heard again
# after the sink came back, its exit code, and whether a sanitizer spoke.
#
#   bash app/bench/run_suspended_sink_probe.sh BUILD_DIR [ROUNDS] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:?usage: $0 BUILD_DIR [ROUNDS] [SECONDS]}
rounds=${2:-3}
hold=${3:-30}
host="$build/bin/kelvra-audio-host"
server=${KELVRA_SOUND_SERVER:-pulseaudio}
work=$(mktemp -d /tmp/kelvra-suspend-probe.XXXXXX)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

bash "$root/testing/pulse/pulse_fixture.sh" start "$work/pulse" --server "$server" --owner $$ >/dev/null
export PULSE_SERVER="unix:$work/pulse/native"
export PIPEWIRE_RUNTIME_DIR="$work/pulse/runtime"
cleanup() {
  [[ -n "${cutter:-}" ]] && kill -- "-$cutter" 2>/dev/null || true
  [[ -n "${capture:-}" ]] && kill "$capture" 2>/dev/null || true
  [[ -n "${player:-}" ]] && kill -- "-$player" 2>/dev/null || true
  bash "$root/testing/pulse/pulse_fixture.sh" stop "$work/pulse" >/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

sox -n -r 48000 -c 1 -b 16 -e signed "$work/tone.raw" synth 30 sine 650 vol 0.25 2>/dev/null
# Outside this script's process tree, which the capture leaves out; its
# loop leads its own process group.
( setsid bash -c 'echo $$ > "$1/player.pid"; while :; do pacat --raw --format=s16le --rate=48000 --channels=1 "$1/tone.raw" || sleep 0.2; done' _ "$work" & )
while [[ ! -s "$work/player.pid" ]]; do sleep 0.1; done
player=$(cat "$work/player.pid")
sink=$(pactl get-default-sink)

# Waits up to $2 seconds for a line starting with $1 in $3; prints the
# milliseconds it took.
wait_for_line() {
  local from=$(date +%s%N)
  for _ in $(seq $(($2 * 20))); do
    if grep -q "^$1" "$3"; then echo $((($(date +%s%N) - from) / 1000000)); return 0; fi
    kill -0 "$capture" 2>/dev/null || break
    sleep 0.05
  done
  echo none
}

# PipeWire: cuts every link from the player into the capture, those there
# and each new one as soon as it is announced.
cut_links() {
  setsid bash -c '
    pw-link --monitor --links --id | while read -r sign id name arrow target; do
      case "$sign" in
        =) if [[ "$name" == pacat:* ]]; then port=$name
           elif [[ "$name" == "|->" && "$port" == pacat:* && "$target" == Kelvra:* ]]; then pw-link --disconnect "$id"; fi ;;
        +) [[ "$name" == pacat:* && "$target" == Kelvra:* ]] && pw-link --disconnect "$id" ;;
      esac
    done' </dev/null >/dev/null 2>&1 &
  cutter=$!
}

for round in $(seq "$rounds"); do
  err="$work/round-$round.err"
  "$host" --target system --exclude-pids $$ >/dev/null 2>"$err" &
  capture=$!
  first=$(wait_for_line KELVRA_CAPTURE_FIRST_BLOCK 10 "$err")
  if [[ "$server" == pipewire ]]; then cut_links; else pactl suspend-sink "$sink" 1; fi
  sleep "$hold"
  if [[ "$server" == pipewire ]]; then kill -- "-$cutter"; cutter=""; else pactl suspend-sink "$sink" 0; fi
  heard=$(wait_for_line KELVRA_CAPTURE_HEARD_AGAIN 40 "$err")
  code=0
  if kill -0 "$capture" 2>/dev/null; then kill -TERM "$capture"; fi
  wait "$capture" || code=$?
  capture=""
  sanitizer=none
  grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$err" && sanitizer=reported
  echo "KELVRA_SUSPEND_PROBE server=$server round=$round silent_s=$hold first_block_ms=$first" \
    "reopens=$(grep -c '^KELVRA_CAPTURE_STALLED' "$err" || true)" \
    "still_silent=$(grep -c '^KELVRA_CAPTURE_STILL_SILENT' "$err" || true)" \
    "heard_again_after_ms=$heard exit=$code sanitizer=$sanitizer"
  [[ "$sanitizer" == none ]] || grep -E -A12 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$err" | head -n 30
done
