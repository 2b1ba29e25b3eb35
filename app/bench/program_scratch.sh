# Sourced by the program benchmarks (needs $root): a scratch folder with a
# private PulseAudio daemon (cables and test microphone), a data folder and
# a key folder; on exit the program ($program_pid, once set) gets SIGTERM
# and up to 10 s, then SIGKILL, and the daemon and the folder go.
scratch=$(mktemp -d)
program_pid=
cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill -TERM "$program_pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$program_pid" 2>/dev/null || true
  fi
  bash "$root/testing/pulse/pulse_fixture.sh" stop "$scratch/pulse" >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -p "$scratch/pulse" "$scratch/data" "$scratch/keys"
bash "$root/testing/pulse/pulse_fixture.sh" start "$scratch/pulse" --owner $$ >/dev/null
