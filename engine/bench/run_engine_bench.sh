#!/usr/bin/env bash
# Runs the engine latency benchmark against a private sound server that
# lives only for this run: PulseAudio, or PipeWire with WirePlumber and
# pipewire-pulse when KELVRA_SOUND_SERVER=pipewire. Same figures and aims on
# both. Usage: [KELVRA_SOUND_SERVER=pulseaudio|pipewire] run_engine_bench.sh BUILD_DIR
#
# Beside the bench's own read-back, a recorder of 10 ms takes the
# translated speech's output from its sink's monitor, as a meeting program
# takes the virtual microphone; KELVRA_BENCH_LISTENER=none leaves it out.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:?usage: [KELVRA_SOUND_SERVER=pulseaudio|pipewire] $0 BUILD_DIR}
server=${KELVRA_SOUND_SERVER:-pulseaudio}
listener=${KELVRA_BENCH_LISTENER:-meeting}
case "$server" in
  pulseaudio | pipewire) ;;
  *) echo "$0: KELVRA_SOUND_SERVER must be pulseaudio or pipewire, not '$server'" >&2; exit 2 ;;
esac
pulse_dir=$(mktemp -d)
listener_pid=
stop() {
  if [ -n "$listener_pid" ]; then kill "$listener_pid" 2>/dev/null || true; fi
  bash "$root/testing/pulse/pulse_fixture.sh" stop "$pulse_dir"
  rm -rf "$pulse_dir"
}
trap stop EXIT
bash "$root/testing/pulse/pulse_fixture.sh" start "$pulse_dir" --server "$server" >/dev/null
if [ "$listener" = meeting ]; then
  PULSE_SERVER="unix:$pulse_dir/native" parec --latency-msec=10 --device=kelvra_listen_cable.monitor >/dev/null &
  listener_pid=$!
fi
echo "sound server: $server; listener: $listener"
# The server's own CPU time over the bench (PipeWire: pipewire-pulse,
# pipewire and WirePlumber), in clock ticks of user and system time.
server_ticks() { bash "$root/testing/pulse/server_cpu_ticks.sh" "$pulse_dir"; }
ticks_before=$(server_ticks)
started=$(date +%s.%N)
KELVRA_SOUND_SERVER="$server" PULSE_SERVER="unix:$pulse_dir/native" "$build/engine/engine_bench"
ticks_after=$(server_ticks)
ended=$(date +%s.%N)
awk -v ticks=$((ticks_after - ticks_before)) -v hz="$(getconf CLK_TCK)" -v wall="$(echo "$ended - $started" | bc)" \
  'BEGIN { printf "server CPU over the bench: %.2f s in %.1f s (%.2f %% of one core)\n", ticks / hz, wall, 100 * ticks / hz / wall }'

