#!/usr/bin/env bash
# Builds the tests with ThreadSanitizer in build-tsan and runs them; any
# arguments go to ctest (for example: -R 'Channel|Select' or -L audio).
# Not part of CI's run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build-tsan"
source "$root/scripts/ccache-env.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRA_TSAN=ON -DKELVRA_TESTS=ON
cmake --build "$build" --parallel "${KELVRA_JOBS:-$(nproc)}"
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:suppressions=$root/scripts/tsan-suppressions.txt}
ctest --test-dir "$build" --output-on-failure --parallel "${KELVRA_JOBS:-$(nproc)}" "$@"
