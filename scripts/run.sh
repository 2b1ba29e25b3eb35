#!/usr/bin/env bash
# Installs what is missing, builds the programs and starts kelvra with the
# given arguments.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build"
source "$root/scripts/ccache-env.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVRA_TESTS=OFF
# kelvra finds the capture program, the driver setup and its package beside
# itself in build/bin.
cmake --build "$build" --parallel "${KELVRA_JOBS:-$(nproc)}" --target kelvra kelvra-audio-host kelvra-driver-setup
exec "$build/bin/kelvra" "$@"
