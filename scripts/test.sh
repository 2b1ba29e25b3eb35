#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test. The benchmarks are built
# too (not run), so that a change that breaks one shows. Arguments go to ctest
# (for example -R Runtime or -L audio); KELVRA_JOBS caps the parallelism.
# A compiler warning stops the build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build-test"
source "$root/scripts/ccache-env.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVRA_SANITIZE=ON -DKELVRA_TESTS=ON -DKELVRA_BENCHMARKS=ON -DKELVRA_WERROR=ON
cmake --build "$build" --parallel "${KELVRA_JOBS:-$(nproc)}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure --parallel "${KELVRA_JOBS:-$(nproc)}" "$@"
