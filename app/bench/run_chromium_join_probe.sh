#!/usr/bin/env bash
# chromium_join_probe.py on a private PulseAudio and a private PipeWire, for
# system audio and for the browser as the application, RUNS starts each at
# delays spread over 0.5-4.5 s after the browser's start. Needs Debian's
# chromium (not in scripts/packages.txt: a probe, not a test).
#
#   bash app/bench/run_chromium_join_probe.sh BUILD_DIR [RUNS]   (default 10)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:?usage: $0 BUILD_DIR [RUNS]}
runs=${2:-10}
host="$build/bin/kelvra-audio-host"
for server in pulseaudio pipewire; do
  dir=$(mktemp -d)
  bash "$root/testing/pulse/pulse_fixture.sh" start "$dir" --server "$server" --owner $$ >/dev/null
  for target in system app; do
    for ((run = 0; run < runs; run++)); do
      delay=$(awk -v run="$run" -v runs="$runs" 'BEGIN { printf "%.1f", 0.5 + (runs > 1 ? 4.0 * run / (runs - 1) : 0) }')
      echo "server=$server $(python3 "$root/app/bench/chromium_join_probe.py" "$host" "$dir" "$delay" "$target" || true)"
    done
  done
  bash "$root/testing/pulse/pulse_fixture.sh" stop "$dir" >/dev/null
  rm -rf "$dir"
done
