#!/usr/bin/env bash
# Soaks the whole-system capture against output switches and microphone
# swaps on a private PulseAudio daemon, as a long meeting meets them.
#   bash scripts/capture-soak.sh BUILD_DIR [MINUTES]
# A player plays into the default sink; every 0.5 to 3 s the default sink
# switches between two sinks (with the player moved along) or a microphone
# comes or goes and becomes the default source. Whenever the capture
# program ends it is started again; each end is logged with its exit code,
# the last event before it and its error line. Prints the tally at the end.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:?build folder}
minutes=${2:-20}
host="$build/bin/kelvra-audio-host"
work=$(mktemp -d /tmp/kelvra-capture-soak.XXXXXX)
log="$work/soak.log"
# Stream rescue on: without it pipewire-pulse refuses to move the player.
bash "$root/testing/pulse/pulse_fixture.sh" start "$work/pulse" --rescue-streams --owner $$ >/dev/null
export PULSE_SERVER="unix:$work/pulse/native"
cleanup() {
  # The player's loop leads its own process group.
  [[ -n "${player:-}" ]] && kill -- "-$player" 2>/dev/null || true
  [[ -n "${capture:-}" ]] && kill "$capture" 2>/dev/null || true
  bash "$root/testing/pulse/pulse_fixture.sh" stop "$work/pulse" >/dev/null || true
}
trap cleanup EXIT

pactl load-module module-null-sink sink_name=soak_speakers >/dev/null
pactl load-module module-null-sink sink_name=soak_headset >/dev/null
pactl set-default-sink soak_speakers
sox -n -r 48000 -c 1 -b 16 -e signed "$work/tone.raw" synth 30 sine 650 vol 0.25 2>/dev/null
# Outside this script's process tree, which the capture leaves out.
( setsid bash -c 'echo $$ > "$1/player.pid"; while :; do pacat --raw --format=s16le --rate=48000 --channels=1 "$1/tone.raw" || sleep 0.2; done' _ "$work" & )
while [[ ! -s "$work/player.pid" ]]; do sleep 0.1; done
player=$(cat "$work/player.pid")

start_capture() {
  "$host" --target system --exclude-pids $$ >"$work/pcm" 2>"$work/capture.err" &
  capture=$!
}
start_capture
last_event=start
ends=0
events=0
mic_module=""
deadline=$(( $(date +%s) + minutes * 60 ))
while (( $(date +%s) < deadline )); do
  case $(( RANDOM % 3 )) in
    0|1)
      current=$(pactl get-default-sink)
      next=soak_headset; [[ "$current" == soak_headset ]] && next=soak_speakers
      pactl set-default-sink "$next"
      for input in $(pactl list short sink-inputs | cut -f1); do pactl move-sink-input "$input" "$next" || true; done
      last_event="default sink $next" ;;
    2)
      if [[ -n "$mic_module" ]]; then
        pactl unload-module "$mic_module" || true; mic_module=""; last_event="microphone unplugged"
      else
        mic_module=$(pactl load-module module-null-source source_name=soak_mic)
        pactl set-default-source soak_mic || true; last_event="microphone plugged in"
      fi ;;
  esac
  events=$((events + 1))
  sleep "$(( RANDOM % 6 / 2 )).$(( RANDOM % 10 ))"
  if ! kill -0 "$capture" 2>/dev/null; then
    code=0; wait "$capture" || code=$?
    ends=$((ends + 1))
    echo "$(date +%T) capture ended with $code after: $last_event; $(grep '"event":"error"' "$work/capture.err" | tail -1)" | tee -a "$log"
    start_capture
  fi
done
echo "capture ends in $minutes min and $events switches and swaps: $ends (log: $log)"
