# Sourced by the window's shell tests: a scratch folder, the processes the
# test starts (stopped by their ids at the end, with the test's own sound
# server), how a failure is told (with the program's output: `$out` where
# the test sets it, else `$work/out`), and a bounded wait. The sourcing test
# sets `kelvra` and `fixture`, and may define `fail_details` to print more.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  bash "$fixture" stop "$work/pulse" || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  local output=${out:-$work/out}
  [[ -f $output ]] && sed 's/^/  kelvra: /' "$output" >&2
  if declare -F fail_details >/dev/null; then fail_details; fi
  exit 1
}
# Waits up to 30 s for the shell test `$2` to hold; fails saying `$1`.
wait_for() {
  local what=$1 test=$2
  for _ in $(seq 300); do
    eval "$test" && return 0
    sleep 0.1
  done
  fail "$what"
}
