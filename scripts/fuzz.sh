#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz and runs one of them.
#   bash scripts/fuzz.sh                  lists the targets
#   bash scripts/fuzz.sh NAME [SECONDS] [OPTION...]
#                                         runs NAME_fuzz (default 180 s) on a
#                                         corpus kept in build-fuzz/corpus/NAME;
#                                         options go to libFuzzer, for example
#                                         -max_len=1048576
# Not part of CI's run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
build="$root/build-fuzz"
source "$root/scripts/ccache-env.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DKELVRA_FUZZ=ON -DKELVRA_TESTS=OFF
if [[ $# -eq 0 ]]; then
  cmake --build "$build" --parallel "${KELVRA_JOBS:-$(nproc)}"
  find "$build" -name '*_fuzz' -type f -executable -printf '%f\n' | sed 's/_fuzz$//' | sort
  exit 0
fi
name=$1
seconds=${2:-180}
cmake --build "$build" --parallel "${KELVRA_JOBS:-$(nproc)}" --target "${name}_fuzz"
binary=$(find "$build" -name "${name}_fuzz" -type f -executable | head -1)
corpus="$build/corpus/$name"
mkdir -p "$corpus"
seeds=()
for seed_dir in "$root"/*/fuzz/corpus/"$name" "$root"/*/*/fuzz/corpus/"$name" "$root"/*/*/*/fuzz/corpus/"$name"; do
  [[ -d "$seed_dir" ]] && seeds+=("$seed_dir")
done
exec "$binary" -max_total_time="$seconds" -print_final_stats=1 "${@:3}" "$corpus" "${seeds[@]}"
