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
# The daemon is made to look like a user's machine (KELVRA_BENCH_FIXTURE=tests
# keeps the tests' daemon as it is): a speaker of its own as the default
# output, where the program's headphone stream plays (in the tests' daemon
# that stream lands on the microphone's feed sink, whose blocks it then
# shortens), and a microphone that delivers at the fragments the program
# asks for, as a device does, instead of every few milliseconds.
if [ "${KELVRA_BENCH_FIXTURE:-device}" = tests ]; then
  bash "$root/testing/pulse/pulse_fixture.sh" start "$scratch/pulse" --owner $$ >/dev/null
else
  bash "$root/testing/pulse/pulse_fixture.sh" start "$scratch/pulse" --owner $$ --mic-latency 200 >/dev/null
  PULSE_SERVER="unix:$scratch/pulse/native" pactl load-module module-null-sink sink_name=kelvra_bench_speaker \
    rate=48000 channels=2 "sink_properties=\"device.description='Speakers'\"" >/dev/null
  PULSE_SERVER="unix:$scratch/pulse/native" pactl set-default-sink kelvra_bench_speaker
fi
