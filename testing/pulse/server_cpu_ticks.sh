#!/usr/bin/env bash
# The CPU time (user + system, in clock ticks) the private sound server
# started in DIR by pulse_fixture.sh has used so far: pulseaudio, or
# pipewire-pulse, pipewire and WirePlumber. For benchmarks that give what
# a client costs the server over a window.
#
#   server_cpu_ticks.sh DIR
set -euo pipefail
dir=${1:?usage: $0 DIR}
total=0
for name in daemon pipewire wireplumber; do
  [ -f "$dir/$name.pid" ] || continue
  # Fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
  read -ra fields <<<"$(sed 's/^.*) //' "/proc/$(cat "$dir/$name.pid")/stat" 2>/dev/null)" || continue
  total=$((total + ${fields[11]:-0} + ${fields[12]:-0}))
done
echo "$total"
