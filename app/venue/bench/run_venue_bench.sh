#!/usr/bin/env bash
# Runs the venue benchmark against a private PulseAudio daemon that lives
# only for this run, with one null sink per output.
# Usage: run_venue_bench.sh BUILD_DIR [--outputs N] [--seconds S] [--speed X]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)
build=${1:?usage: $0 BUILD_DIR [--outputs N] [--seconds S] [--speed X]}
shift
outputs=32
arguments=("$@")
for ((i = 0; i < ${#arguments[@]}; i++)); do
  if [[ ${arguments[i]} == --outputs ]]; then outputs=${arguments[i + 1]}; fi
done
pulse_dir=$(mktemp -d)
trap 'bash "$root/testing/pulse/pulse_fixture.sh" stop "$pulse_dir"; rm -rf "$pulse_dir"' EXIT
bash "$root/testing/pulse/pulse_fixture.sh" start "$pulse_dir" >/dev/null
server="unix:$pulse_dir/native"
for ((i = 0; i < outputs; i++)); do
  pactl --server="$server" load-module module-null-sink "sink_name=kelvra_bench_sink_$i" rate=48000 channels=2 \
    >/dev/null
done
PULSE_SERVER="$server" "$build/app/venue_bench" "$@"
