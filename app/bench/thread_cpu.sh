#!/usr/bin/env bash
# CPU of every thread of a running process over a window, from /proc: what a
# user pays for the program, thread by thread. Prints one line per thread
# name (threads of one name summed, with their count, CPU and wake-ups a
# second), the whole process, and the machine's load average at the start
# and end, so a figure can be read against how busy the machine was.
#
#   bash app/bench/thread_cpu.sh PID [SECONDS]    (default 60 s)
set -euo pipefail
pid=${1:?usage: thread_cpu.sh PID [SECONDS]}
seconds=${2:-60}
ticks=$(getconf CLK_TCK)

# tid name utime+stime (clock ticks) and voluntary context switches (the
# thread's wake-ups: each one is a sleep it came back from) for every live
# thread.
sample() {
  for task in /proc/"$pid"/task/*; do
    local tid=${task##*/} stat name switches
    stat=$(cat "$task/stat" 2>/dev/null) || continue
    name=$(cat "$task/comm" 2>/dev/null) || continue
    switches=$(sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "$task/status" 2>/dev/null) || continue
    # Fields after the ")" that closes the name: utime is the 12th, stime the 13th.
    set -- ${stat##*) }
    echo "$tid ${name// /_} $(( ${12} + ${13} )) ${switches:-0}"
  done
}

[ -d /proc/"$pid" ] || { echo "no process $pid" >&2; exit 1; }
load_start=$(cut -d' ' -f1-3 /proc/loadavg)
before=$(sample)
process_before=$(set -- $(sed 's/.*) //' /proc/"$pid"/stat); echo $(( ${12} + ${13} )))
sleep "$seconds"
after=$(sample)
process_after=$(set -- $(sed 's/.*) //' /proc/"$pid"/stat); echo $(( ${12} + ${13} )))
load_end=$(cut -d' ' -f1-3 /proc/loadavg)

# A thread that started during the window counts from zero; one that ended
# is left out (its time stays in the process figure).
awk -v seconds="$seconds" -v ticks="$ticks" '
  NR == FNR { start[$1] = $3; woken[$1] = $4; next }
  {
    used = $3 - ($1 in start ? start[$1] : 0)
    cpu[$2] += used; count[$2]++
    wakes[$2] += $4 - ($1 in woken ? woken[$1] : 0)
  }
  END {
    for (name in cpu) printf "KELVRA_THREAD_CPU name=%s threads=%d cpu_percent=%.2f wakeups_per_second=%.1f\n", name, count[name], 100 * cpu[name] / ticks / seconds, wakes[name] / seconds
  }' <(echo "$before") <(echo "$after") | sort -t= -k4 -g -r
awk -v a="$process_after" -v b="$process_before" -v seconds="$seconds" -v ticks="$ticks" \
  'BEGIN { printf "KELVRA_PROCESS_CPU cpu_percent=%.2f seconds=%d\n", 100 * (a - b) / ticks / seconds, seconds }'
echo "KELVRA_LOAD start=\"$load_start\" end=\"$load_end\" cores=$(nproc)"
