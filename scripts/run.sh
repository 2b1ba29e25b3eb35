#!/usr/bin/env bash
# Installs what is missing, builds kelvra and starts it with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build"
source "$root/scripts/ccache-env.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVRA_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)" --target kelvra kelvra-audio-host
# The capture program lists and captures other programs' sound; the build
# keeps it in a folder of its own.
export KELVRA_AUDIO_HOST=${KELVRA_AUDIO_HOST-$build/audio-host/kelvra-audio-host}
exec "$build/app/kelvra" "$@"
