#!/usr/bin/env bash
# Runs the engine latency benchmark against a private PulseAudio daemon that
# lives only for this run. Usage: run_engine_bench.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:?usage: $0 BUILD_DIR}
pulse_dir=$(mktemp -d)
trap 'bash "$root/testing/pulse/pulse_fixture.sh" stop "$pulse_dir"; rm -rf "$pulse_dir"' EXIT
bash "$root/testing/pulse/pulse_fixture.sh" start "$pulse_dir" >/dev/null
PULSE_SERVER="unix:$pulse_dir/native" "$build/engine/engine_bench"
