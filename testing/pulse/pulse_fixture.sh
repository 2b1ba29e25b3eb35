#!/usr/bin/env bash
# Starts or stops a private sound server for the audio tests: PulseAudio, or
# PipeWire with WirePlumber and pipewire-pulse, with the same devices behind
# the same PulseAudio socket.
#
#   pulse_fixture.sh start DIR [--server pulseaudio|pipewire] [--no-cables] [--rescue-streams] [--owner PID] [--mic-latency MS]
#   pulse_fixture.sh stop DIR
#
# start: a server with its own runtime folder and socket DIR/native; the
#   process id of what clients talk to (pulseaudio, or pipewire-pulse) is in
#   DIR/daemon.pid. Starting again in the same folder stops whatever runs
#   there first, so a test can restart a server it killed.
#   --server KIND     pulseaudio or pipewire; KELVRA_SOUND_SERVER when not
#                     given, else pulseaudio
#   --no-cables       no sinks or sources of ours and no microphone (the
#                     daemon has no devices at all)
#   --rescue-streams  leave the server's stream rescue on, as a stock daemon
#                     has it: a stream whose device goes away is moved to
#                     the default device instead of failing
#   --owner PID       stop the daemon once process PID has ended, so that a
#                     test process that dies without cleaning up (a crash, a
#                     sanitizer's abort) leaves nothing running
#   --mic-latency MS  the latency the microphone's feeder asks for (50 ms by
#                     default). The feed sink renders in blocks of the
#                     smallest latency asked of it, its own feeder's or a
#                     recorder's, and the monitor hands them on as they
#                     come: a feeder well above a recorder's fragment (200
#                     for 20 ms fragments) lets the recorder's ask set the
#                     pace, as a real microphone does
# stop: stops the daemon started in DIR and its microphone feeder (by their
#   process ids) and removes their runtime files.
#
# Each process the script starts is recorded as NAME.pid (its process id)
# and NAME.start (its start time, field 22 of /proc/PID/stat): a process id
# is reused once its process has gone, so the script signals a recorded
# process only while both still match; another process that now holds the
# id is left alone. Each server (pulseaudio; dbus-daemon, pipewire,
# wireplumber and pipewire-pulse) runs in a session of its own as the child
# of a small waiter (server_waiter.pl says why) that writes how it ended
# into NAME.ended ("PID COMMAND exit N" or "PID COMMAND signal N") and into
# daemon.log.
#
# Everything lives under DIR: clients reach the daemon with
# PULSE_SERVER=unix:DIR/native and no other server is touched. Works as root
# (CI) and as a normal user. Sinks are named like the cables the program
# drives. "kelvra_test_mic" ("Test Microphone") is a microphone whose signal
# the tests know in advance: a 1 kHz square wave of +-8192 (16 bits), mono,
# 48 kHz, played by pacat into the null sink "kelvra_test_mic_feed" and
# taken from its monitor, so the sink's clock paces it in real time.
set -euo pipefail

usage() {
  echo "usage: $0 start DIR [--server pulseaudio|pipewire] [--no-cables] [--rescue-streams] [--owner PID] [--mic-latency MS] | stop DIR" >&2
  exit 2
}

action=${1:-}
dir=${2:-}
[[ -z "$action" || -z "$dir" ]] && usage
shift 2
cables=1
rescue=no
owner=""
mic_latency_ms=50
server_kind=${KELVRA_SOUND_SERVER:-pulseaudio}
while [[ $# -gt 0 ]]; do
  case "$1" in
    --server) [[ $# -ge 2 ]] || usage; server_kind=$2; shift ;;
    --no-cables) cables=0 ;;
    --rescue-streams) rescue=yes ;;
    --owner) [[ $# -ge 2 && "$2" =~ ^[0-9]+$ ]] || usage; owner=$2; shift ;;
    --mic-latency) [[ $# -ge 2 && "$2" =~ ^[1-9][0-9]*$ ]] || usage; mic_latency_ms=$2; shift ;;
    *) usage ;;
  esac
  shift
done
[[ "$server_kind" == pulseaudio || "$server_kind" == pipewire ]] || usage
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

# The records of what runs in DIR, by name (NAME.pid, NAME.start, NAME.ended):
# the server clients talk to, its microphone feeder, the owner watch, and
# PipeWire's own processes, stopped after the PulseAudio service.
daemon=daemon
feeder=feeder
owner_watch=owner-watch
helpers=(wireplumber pipewire dbus)
socket=$dir/native
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
script=$here/$(basename "${BASH_SOURCE[0]}")

# The start time of process $1 in clock ticks after boot, when it runs (an
# ended one may stay a zombie until whoever adopted it reaps it).
start_time() {
  local stat fields
  { read -r stat </proc/"$1"/stat; } 2>/dev/null || return 1
  stat=${stat##*) }
  read -ra fields <<<"$stat"
  [[ ${fields[0]} != Z && ${fields[0]} != X ]] || return 1
  echo "${fields[19]}"
}

# Whether process $1 runs.
running() { start_time "$1" >/dev/null; }

# Records process $2 as NAME $1.
record() {
  local started
  started=$(start_time "$2") || started=gone
  echo "$started" >"$dir/$1.start"
  echo "$2" >"$dir/$1.pid"
}

# The process id recorded as NAME $1 while that process still runs: the
# same id and the same start time. Nothing otherwise.
recorded_pid() {
  local pid started now
  { read -r pid <"$dir/$1.pid" && read -r started <"$dir/$1.start"; } 2>/dev/null || return 1
  [[ $pid =~ ^[1-9][0-9]*$ ]] || return 1
  now=$(start_time "$pid") || return 1
  [[ $now == "$started" ]] || return 1
  echo "$pid"
}

# Stops the process recorded as NAME $1 (TERM, KILL after ~10 s) and waits
# until its waiter, if it has one, has written how it ended. Each signal goes
# only to the recorded process itself.
stop_recorded() {
  local name=$1 pid ended
  if pid=$(recorded_pid "$name"); then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 200); do
      [[ $(recorded_pid "$name") == "$pid" ]] || break
      sleep 0.05
    done
    if [[ $(recorded_pid "$name") == "$pid" ]]; then kill -KILL "$pid" 2>/dev/null || true; fi
    if [[ -f "$dir/$name.waited" ]]; then
      for _ in $(seq 40); do
        { read -r ended _ <"$dir/$name.ended"; } 2>/dev/null && [[ $ended == "$pid" ]] && break
        sleep 0.05
      done
    fi
  fi
  rm -f "$dir/$name.pid" "$dir/$name.start" "$dir/$name.waited"
}

stop() {
  local pid name
  if pid=$(recorded_pid "$owner_watch"); then kill -TERM "$pid" 2>/dev/null || true; fi
  rm -f "$dir/$owner_watch.pid" "$dir/$owner_watch.start"
  # The feeder leads its own process group (setsid), so its cat and pacat go
  # too; a group whose leader is no longer the recorded one is left alone.
  if pid=$(recorded_pid "$feeder"); then kill -TERM -- "-$pid" 2>/dev/null || true; fi
  rm -f "$dir/$feeder.pid" "$dir/$feeder.start"
  for name in "$daemon" "${helpers[@]}"; do stop_recorded "$name"; done
  rm -rf "$dir/runtime" "$dir/state" "$dir/home" "$socket" "$dir/pid" "$dir/bus" "$dir/mic.raw"
}

# Starts a server as NAME $1 under server_waiter.pl, which records it and
# how it ends, its output going to the log:
# the rest is the command, which may begin with env and its settings (the
# waiter then runs in that environment too). Returns once it is recorded.
start_waited() {
  local name=$1
  shift
  rm -f "$dir/$name.pid" "$dir/$name.start" "$dir/$name.ended"
  local command=("$@") prefix=()
  if [[ ${command[0]} == env ]]; then
    # env -i NAME=VALUE...: the waiter runs in that environment too.
    local i=1
    while [[ $i -lt ${#command[@]} && ( ${command[$i]} == -i || ${command[$i]} == *=* ) ]]; do i=$((i + 1)); done
    prefix=("${command[@]:0:$i}")
    command=("${command[@]:$i}")
  fi
  "${prefix[@]}" perl "$here/server_waiter.pl" "$dir" "$name" "${command[@]}" </dev/null >>"$dir/daemon.log" 2>&1 &
  for _ in $(seq 200); do
    [[ -s "$dir/$name.pid" ]] && return 0
    running $! || break
    sleep 0.025
  done
  give_up "did not start $name"
}

write_cables() {
  cat <<PA
load-module module-null-sink sink_name=kelvra_speak_cable rate=48000 channels=2 sink_properties="device.description='CABLE Input (VB-Audio Virtual Cable)' kelvra.cable.hwid=VBAudioVACWDM device.form_factor=speaker"
load-module module-remap-source source_name=kelvra_speak_cable_output master=kelvra_speak_cable.monitor source_properties="device.description='CABLE Output (VB-Audio Virtual Cable)' kelvra.cable.hwid=VBAudioVACWDM"
load-module module-null-sink sink_name=kelvra_listen_cable rate=48000 channels=2 sink_properties="device.description='Hi-Fi Cable Input (VB-Audio Hi-Fi Cable)' kelvra.cable.hwid=VBAudioHFVAIO"
load-module module-remap-source source_name=kelvra_listen_cable_output master=kelvra_listen_cable.monitor source_properties="device.description='Hi-Fi Cable Output (VB-Audio Hi-Fi Cable)' kelvra.cable.hwid=VBAudioHFVAIO"
load-module module-null-sink sink_name=kelvra_test_mic_feed rate=48000 channels=1 sink_properties="device.description='Test Microphone Feed'"
load-module module-remap-source source_name=kelvra_test_mic master=kelvra_test_mic_feed.monitor channels=1 source_properties="device.description='Test Microphone'"
set-default-sink kelvra_listen_cable
PA
}

# One period of a 1 kHz square wave at 48 kHz, signed 16-bit little endian:
# 24 samples of +8192 then 24 of -8192, repeated for one second.
write_mic_signal() {
  local period="" second="" i
  for i in $(seq 24); do period+='\x00\x20'; done
  for i in $(seq 24); do period+='\x00\xe0'; done
  for i in $(seq 1000); do second+=$period; done
  printf "$second" >"$dir/mic.raw"
}

start_mic_feeder() {
  write_mic_signal
  setsid bash -c 'while cat "$1"; do :; done | exec pacat --server="$2" --device=kelvra_test_mic_feed \
      --format=s16le --rate=48000 --channels=1 --raw --latency-msec="$3"' \
    feeder "$dir/mic.raw" "unix:$socket" "$mic_latency_ms" </dev/null >/dev/null 2>&1 &
  record "$feeder" $!
}

# Polls once a second: only a process that died without stopping its daemon
# waits for it. The owner is known by its start time too, so that another
# process given its id later does not keep the daemon running.
start_owner_watch() {
  setsid bash "$script" watch-owner "$dir" --owner "$owner" </dev/null >/dev/null 2>&1 &
  record "$owner_watch" $!
}

watch_owner() {
  local started
  started=$(start_time "$owner") || started=gone
  while [[ $(start_time "$owner") == "$started" ]]; do sleep 1; done
  rm -f "$dir/$owner_watch.pid" "$dir/$owner_watch.start"
  stop
}

# Says why on standard error, with the server's log, stops everything and
# exits.
give_up() {
  echo "private $server_kind $1; its log:" >&2
  cat "$dir/daemon.log" >&2 || true
  stop
  exit 1
}

# Waits up to 20 s for the server at $socket to answer while the process in
# $1 runs; gives up otherwise.
wait_until_answering() {
  local pid=$1
  for _ in $(seq 200); do
    running "$pid" || break
    if PULSE_SERVER="unix:$socket" pactl info >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  give_up "did not start"
}

start_pulseaudio() {
  mkdir -p "$dir/home/.config/pulse"
  # .fail stops the daemon on any bad line.
  {
    echo ".fail"
    echo "load-module module-native-protocol-unix socket=$socket auth-anonymous=1"
    if [[ $cables == 1 ]]; then write_cables; fi
  } >"$dir/daemon.pa"
  echo "rescue-streams = $rescue" >"$dir/home/.config/pulse/daemon.conf"

  # Private everything: no user or system server, no D-Bus, no realtime
  # requests, no autospawned helpers.
  start_waited "$daemon" env -i PATH="$PATH" HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime" \
    XDG_CONFIG_HOME="$dir/home/.config" PULSE_RUNTIME_PATH="$dir/runtime/pulse" \
    PULSE_STATE_PATH="$dir/state" \
    pulseaudio --system=false --daemonize=no -n -F "$dir/daemon.pa" \
      --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
      --realtime=no --high-priority=no --disable-shm=yes \
      --log-target=file:"$dir/daemon.log" --log-level=notice
  wait_until_answering "$(cat "$dir/$daemon.pid")"
}

# WirePlumber without any hardware monitor: a private server never takes
# the machine's sound cards, cameras or Bluetooth devices.
write_pipewire_config() {
  local config=$dir/home/.config
  mkdir -p "$config/wireplumber/main.lua.d" "$config/wireplumber/bluetooth.lua.d" "$config/pipewire/pipewire-pulse.conf.d"
  printf '%s\n' 'alsa_monitor.enabled = false' 'v4l2_monitor.enabled = false' 'libcamera_monitor.enabled = false' \
    >"$config/wireplumber/main.lua.d/80-private-server.lua"
  echo 'bluez_monitor.enabled = false' >"$config/wireplumber/bluetooth.lua.d/80-private-server.lua"
  # Without rescue a stream whose device goes is ended, as PulseAudio does
  # with rescue-streams off; WirePlumber otherwise moves it to the default.
  if [[ $rescue == no ]]; then
    echo 'stream.properties = { node.dont-reconnect = true }' \
      >"$config/pipewire/pipewire-pulse.conf.d/80-private-server.conf"
  fi
}

# PipeWire, WirePlumber (which needs a session bus: a private one) and
# pipewire-pulse, whose socket is DIR/native; the devices are loaded
# through it as a client would, each line as the PulseAudio script has it.
start_pipewire() {
  write_pipewire_config
  start_waited dbus dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/bus"
  local environment=(env -i PATH="$PATH" HOME="$dir/home" XDG_RUNTIME_DIR="$dir/runtime"
    XDG_CONFIG_HOME="$dir/home/.config" XDG_STATE_HOME="$dir/state" PIPEWIRE_RUNTIME_DIR="$dir/runtime"
    PULSE_RUNTIME_PATH="$dir" DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus" DISPLAY= WAYLAND_DISPLAY=)
  start_waited pipewire "${environment[@]}" pipewire
  local ready=0
  for _ in $(seq 200); do
    running "$(cat "$dir/pipewire.pid")" || break
    if [[ -S "$dir/runtime/pipewire-0" && -S "$dir/bus" ]]; then ready=1; break; fi
    sleep 0.05
  done
  [[ $ready == 1 ]] || give_up "did not start"
  start_waited wireplumber "${environment[@]}" wireplumber
  start_waited "$daemon" "${environment[@]}" pipewire-pulse
  wait_until_answering "$(cat "$dir/$daemon.pid")"
  if [[ $cables == 1 ]]; then
    local line command module arguments names=()
    while IFS= read -r line; do
      command=${line%% *}
      module=${line#* }
      arguments=""
      if [[ $command == load-module ]]; then
        arguments=${module#* }
        module=${module%% *}
      fi
      # A loaded device is listed a moment after the load returns: what comes
      # next (a default, or a test) waits for it.
      if [[ $command != load-module ]]; then wait_until_listed "${names[@]}" || give_up "did not list ${names[*]}"; fi
      if [[ $arguments =~ (sink|source)_name=([^ ]+) ]]; then names+=("${BASH_REMATCH[2]}"); fi
      # pactl joins its arguments with spaces: the module's arguments go as one.
      # A default is refused ("Not supported") until WirePlumber has made the
      # metadata that holds it, which on a loaded machine comes late.
      local tries=1
      [[ $command != load-module ]] && tries=200
      until PULSE_SERVER="unix:$socket" pactl "$command" "$module" ${arguments:+"$arguments"} >/dev/null 2>>"$dir/daemon.log"; do
        tries=$((tries - 1))
        [[ $tries -gt 0 ]] || give_up "refused: $line"
        sleep 0.05
      done
    done < <(write_cables)
    wait_until_listed "${names[@]}" || give_up "did not list ${names[*]}"
  fi
}

# Waits up to 10 s until every name given is a listed sink or source.
wait_until_listed() {
  local listed name missing
  for _ in $(seq 200); do
    listed=$(PULSE_SERVER="unix:$socket" pactl list short sinks 2>/dev/null; PULSE_SERVER="unix:$socket" pactl list short sources 2>/dev/null)
    missing=0
    for name in "$@"; do
      grep -q -P "^\d+\t\Q$name\E\t" <<<"$listed" || { missing=1; break; }
    done
    [[ $missing == 0 ]] && return 0
    sleep 0.05
  done
  return 1
}

start() {
  stop
  mkdir -p "$dir/runtime" "$dir/state" "$dir/home"
  chmod 700 "$dir/runtime"
  rm -f "$dir"/*.ended
  : >"$dir/daemon.log"
  echo "$server_kind" >"$dir/server"
  "start_$server_kind"
  if [[ $cables == 1 ]]; then start_mic_feeder; fi
  if [[ -n "$owner" ]]; then start_owner_watch; fi
  echo "PULSE_SERVER=unix:$socket"
}

case "$action" in
  start) start ;;
  stop) stop ;;
  # The owner watch of a start with --owner (start_owner_watch).
  watch-owner) [[ -n "$owner" ]] || usage; watch_owner ;;
  *) usage ;;
esac
