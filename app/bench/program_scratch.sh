# Sourced by the program benchmarks (needs $root): a scratch folder with a
# private sound server (cables and test microphone: PulseAudio, or PipeWire
# with WirePlumber and pipewire-pulse when KELVRA_SOUND_SERVER=pipewire;
# $sound_server says which), a data folder and
# a key folder; on exit the program ($program_pid, once set) gets SIGTERM
# and up to 10 s, then SIGKILL, and the daemon, a private display if one
# was started, and the folder go.
scratch=$(mktemp -d)
program_pid=
cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then
    kill -TERM "$program_pid" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$program_pid" 2>/dev/null || true
  fi
  if [ -s "$scratch/tone.pid" ]; then kill "$(cat "$scratch/tone.pid")" 2>/dev/null || true; fi
  if [ -s "$scratch/stamper.pid" ]; then kill "$(cat "$scratch/stamper.pid")" 2>/dev/null || true; fi
  # The browser of KELVRA_BENCH_OTHER_SIDE=chromium, by its own profile
  # folder: its session (setsid) holds its helpers.
  browser=$(pgrep -o -f -- "--user-data-dir=$scratch/chromium" || true)
  if [ -n "$browser" ]; then kill -TERM -- "-$browser" 2>/dev/null || true; fi
  bash "$root/testing/pulse/pulse_fixture.sh" stop "$scratch/pulse" >/dev/null 2>&1 || true
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -p "$scratch/pulse" "$scratch/data" "$scratch/keys"
# A runtime folder of its own: the one-program lock is then never the one
# of a Kelvra the user runs.
mkdir -m 700 "$scratch/runtime"
export XDG_RUNTIME_DIR="$scratch/runtime"
sound_server=${KELVRA_SOUND_SERVER:-pulseaudio}
case "$sound_server" in
  pulseaudio | pipewire) ;;
  *) echo "KELVRA_SOUND_SERVER must be pulseaudio or pipewire, not '$sound_server'" >&2; exit 2 ;;
esac
# The daemon is made to look like a user's machine (KELVRA_BENCH_FIXTURE=tests
# keeps the tests' daemon as it is): a speaker of its own as the default
# output, where the program's headphone stream plays (in the tests' daemon
# that stream lands on the microphone's feed sink, whose blocks it then
# shortens), and a microphone that delivers at the fragments the program
# asks for, as a device does, instead of every few milliseconds.
if [ "${KELVRA_BENCH_FIXTURE:-device}" = tests ]; then
  bash "$root/testing/pulse/pulse_fixture.sh" start "$scratch/pulse" --server "$sound_server" --owner $$ >/dev/null
else
  bash "$root/testing/pulse/pulse_fixture.sh" start "$scratch/pulse" --server "$sound_server" --owner $$ \
    --mic-latency 200 >/dev/null
  PULSE_SERVER="unix:$scratch/pulse/native" pactl load-module module-null-sink sink_name=kelvra_bench_speaker \
    rate=48000 channels=2 "sink_properties=\"device.description='Speakers'\"" >/dev/null
  # PipeWire lists a loaded sink a moment after the load returns.
  for _ in $(seq 100); do
    PULSE_SERVER="unix:$scratch/pulse/native" pactl set-default-sink kelvra_bench_speaker 2>/dev/null && break
    sleep 0.05
  done
fi
# A user who speaks (KELVRA_BENCH_MIC=tone keeps the fixture's steady
# square wave): eight seconds of synthetic speech with its pauses, over and
# over. The feeder reads its file anew every round, so the speech takes
# over from the next round on.
if [ "${KELVRA_BENCH_MIC:-voice}" = voice ]; then
  espeak-ng -v en --stdout "Good morning everyone. Let us talk about the new project. We start with the plan for \
this quarter, then the budget. Any questions so far?" |
    sox -t wav - -r 48000 -c 1 -t raw -e signed-integer -b 16 "$scratch/pulse/mic.raw.new"
  mv "$scratch/pulse/mic.raw.new" "$scratch/pulse/mic.raw"
fi

# server_cpu_since TICKS SECONDS: the sound server's CPU since it had used
# TICKS (from server_ticks), over a window of SECONDS, as one line.
server_ticks() { bash "$root/testing/pulse/server_cpu_ticks.sh" "$scratch/pulse"; }
server_cpu_since() {
  awk -v ticks=$(($(server_ticks) - $1)) -v hz="$(getconf CLK_TCK)" -v seconds="$2" -v server="$sound_server" \
    'BEGIN { printf "KELVRA_SERVER_CPU cpu_percent=%.2f seconds=%d server=%s\n", 100 * ticks / hz / seconds, seconds, server }'
}

# play_tone: a 650 Hz tone on the default output for ten minutes, from a
# player detached into a session of its own (so the program never counts it
# as its own), at the server's default buffering; stopped on exit. The
# player ($tone_player) is a copy of pacat under a name of its own: the test
# microphone's feeder is pacat too, and the program does not offer an
# executable that runs twice as an application to listen to.
tone_player="$scratch/kelvra-bench-player"
play_tone() {
  cp "$(command -v pacat)" "$tone_player"
  sox -n -r 48000 -c 1 -b 16 -e signed -t raw "$scratch/tone.raw" synth 600 sine 650 vol 0.25
  (PULSE_SERVER="unix:$scratch/pulse/native" setsid "$tone_player" --raw --format=s16le --rate=48000 --channels=1 \
    "$scratch/tone.raw" </dev/null >/dev/null 2>&1 & echo $! >"$scratch/tone.pid")
}

# start_private_xvfb: a private X display ($xvfb_display, screen $xvfb_size)
# for the program's window, stopped by its process id on exit; DISPLAY is
# exported for the program.
xvfb_pid=
xvfb_size=1600x1000
start_private_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${xvfb_size}x24" -nolisten tcp 3>"$scratch/xvfb-display" 2>"$scratch/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$scratch/xvfb-display" ] && break
    sleep 0.1
  done
  [ -s "$scratch/xvfb-display" ] || { echo "Xvfb did not start:" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
  xvfb_display=":$(head -n 1 "$scratch/xvfb-display")"
  export DISPLAY=$xvfb_display
}
