#!/usr/bin/env bash
# Runs the engine latency benchmark against a private sound server that
# lives only for this run: PulseAudio, or PipeWire with WirePlumber and
# pipewire-pulse when KELVRA_SOUND_SERVER=pipewire. Same figures and aims on
# both. Usage: [KELVRA_SOUND_SERVER=pulseaudio|pipewire] run_engine_bench.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:?usage: [KELVRA_SOUND_SERVER=pulseaudio|pipewire] $0 BUILD_DIR}
server=${KELVRA_SOUND_SERVER:-pulseaudio}
case "$server" in
  pulseaudio | pipewire) ;;
  *) echo "$0: KELVRA_SOUND_SERVER must be pulseaudio or pipewire, not '$server'" >&2; exit 2 ;;
esac
pulse_dir=$(mktemp -d)
trap 'bash "$root/testing/pulse/pulse_fixture.sh" stop "$pulse_dir"; rm -rf "$pulse_dir"' EXIT
bash "$root/testing/pulse/pulse_fixture.sh" start "$pulse_dir" --server "$server" >/dev/null
echo "sound server: $server"
PULSE_SERVER="unix:$pulse_dir/native" "$build/engine/engine_bench"
