#!/usr/bin/env bash
# The window on a Wayland compositor (weston's headless backend, whose seat
# has no keyboard) with its frame and within a small output, X11 as the
# fallback when Wayland does not start, the
# program's own quit when either display goes away (also in the instant
# the program is told to quit), and its own end when
# nothing starts. Each compositor, X server and sound server is this test's
# own, stopped by its process id.
#
#   wayland_window_test.sh KELVRA PULSE_FIXTURE
set -euo pipefail

kelvra=$1
fixture=$2
source "$(dirname "${BASH_SOURCE[0]}")/program_script_fixture.sh"
fail_details() {
  [[ -f $work/weston.log ]] && tail -n 20 "$work/weston.log" | sed 's/^/  weston: /' >&2
  return 0
}

# Starts `env "$@"` in the background (`program`) with its output in a file
# of its own (`out`): a wait for a line never reads an earlier start's.
starts=0
start_program() {
  starts=$((starts + 1))
  out=$work/out-$starts
  : >"$out"
  env "$@" >>"$out" 2>&1 &
  program=$!
}

# Runs `env "$@"` (the program on a display), kills the display's process
# (the first argument) once the program's session loop runs, and expects
# the program's own quit with 0 and the line given third.
quits_itself_when_its_display_goes() {
  local display_pid=$1 what=$2 line=$3
  shift 3
  start_program "$@"
  wait_for "the window did not open before $what went away" \
    'grep -q "^KELVRA_ENGINE loop=running" "$out" || ! kill -0 $program 2>/dev/null'
  kill -KILL "$display_pid"
  status=0
  wait $program || status=$?
  [[ $status == 0 ]] || fail "kelvra ended with $status when $what went away"
  grep -qxF "$line" "$out" || fail "no line for $what"
}

mkdir -p "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
bash "$fixture" start "$work/pulse" --no-cables --owner $$
export PULSE_SERVER=unix:$work/pulse/native HOME=$work/home APPDATA=$work/data XDG_DATA_HOME=$work/home/share
export XDG_RUNTIME_DIR=$work/runtime
# Never the user's own keyring: no session bus to find one on.
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset DISPLAY WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM QT_IM_MODULE

XDG_RUNTIME_DIR=$work/runtime weston --backend=headless-backend.so --use-pixman --socket=kelvra-test \
  --width=1280 --height=900 --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
wait_for "weston did not start" '[[ -S $work/runtime/kelvra-test ]]'

# Wayland first; the window comes up and a SIGTERM ends it cleanly.
start_program WAYLAND_DISPLAY=kelvra-test "$kelvra"
wait_for "the window did not open on Wayland" \
  'grep -q "^KELVRA_WINDOW title=Kelvra" "$out" || ! kill -0 $program 2>/dev/null'
kill -0 $program 2>/dev/null || fail "kelvra ended on Wayland"
grep -q '^KELVRA_DISPLAY platform=wayland$' "$out" || fail "kelvra did not run on Wayland"
# Drawn in software (Mesa renders on the CPU here), yet weston leaves the
# frame to its clients: Qt's buffer integration stays, without which Qt
# draws no title bar and no edges, and nothing says it is missing. The
# window is up once the event loop runs a timer.
wait_for "the event loop did not run on Wayland" \
  'grep -q "^KELVRA_CATALOG " "$out" || ! kill -0 $program 2>/dev/null'
# A renderer probe starved past its wait (a loaded runner) leaves the
# integration as Qt has it, which keeps the frame too, without the line.
if ! grep -q '^KELVRA_DISPLAY frame=drawn by the window' "$out"; then
  grep -q '^KELVRA_DISPLAY renderer probe gave no answer in time' "$out" &&
    ! grep -q '^KELVRA_DISPLAY frame=drawn by the compositor' "$out" ||
    fail "the buffer integration was not kept for the frame"
fi
! grep -qi 'buffer integration:' "$out" || fail "a note on the buffer integration"
shown=$(grep -m1 '^KELVRA_WINDOW shown frame=' "$out") || fail "no line for the shown window"
[[ $shown =~ frame=[0-9]+,([0-9]+),[0-9]+,[0-9]+ ]] && ((BASH_REMATCH[1] > 0)) || fail "no title bar: $shown"
kill -TERM $program
status=0
wait $program || status=$?
[[ $status == 0 ]] || fail "kelvra ended with $status after SIGTERM on Wayland"

# A laptop's 1366x768 output, under weston's panel: the window, taller than
# the output, opens maximised, which the compositor fits between its panels,
# and a second start leaves it so.
XDG_RUNTIME_DIR=$work/runtime weston --backend=headless-backend.so --use-pixman --socket=kelvra-small \
  --width=1366 --height=768 --idle-time=0 >"$work/weston-small.log" 2>&1 &
small_weston=$!
pids+=($small_weston)
wait_for "the small weston did not start" '[[ -S $work/runtime/kelvra-small ]]'
start_program WAYLAND_DEBUG=client WAYLAND_DISPLAY=kelvra-small "$kelvra"
wait_for "the window did not show on the small output" \
  'grep -q "^KELVRA_WINDOW shown" "$out" || ! kill -0 $program 2>/dev/null'
grep -q '^KELVRA_WINDOW shown .* maximised$' "$out" || fail "the window did not open maximised on 1366x768"
grep -qE 'xdg_toplevel@[0-9]+\.set_maximized\(\)' "$out" || fail "the compositor was not asked to maximise"
# A second start from a launcher brings it back maximised, and says that the
# compositor was asked (weston decides, and has no activation protocol).
status=0
XDG_ACTIVATION_TOKEN=launcher-token WAYLAND_DISPLAY=kelvra-small "$kelvra" >"$work/second" 2>&1 || status=$?
[[ $status == 0 ]] || fail "the second start ended with $status: $(cat "$work/second")"
grep -qxF "KELVRA_INSTANCE Kelvra is running already: asked to show its window" "$work/second" ||
  fail "the second start did not say that the window was asked for: $(cat "$work/second")"
grep -q '^KELVRA_INSTANCE another start asked to show the window' "$out" || fail "the request did not come"
! grep -qE 'xdg_toplevel@[0-9]+\.unset_maximized\(\)' "$out" || fail "the second start un-maximised the window"
kill -TERM $program
status=0
wait $program || status=$?
[[ $status == 0 ]] || fail "kelvra ended with $status after SIGTERM on the small output"
kill "$small_weston"

# Minimised by its title bar's button, the window is shown again by the
# compositor (weston's switcher, Super+Tab), alone or after a second start
# asked for it: it keeps running, maximised again, and the compositor finds
# nothing to fault in what it drew. Weston runs in an X server here, so
# that real pointer and key events reach it.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1366x768x24 3>"$work/desk-display" 2>/dev/null &
pids+=($!)
wait_for "the X server for weston did not start" '[[ -s $work/desk-display ]]'
desk=:$(cat "$work/desk-display")
DISPLAY=$desk XDG_RUNTIME_DIR=$work/runtime weston --backend=x11-backend.so --use-pixman --socket=kelvra-desk \
  --width=1366 --height=768 --idle-time=0 >"$work/weston-desk.log" 2>&1 &
pids+=($!)
wait_for "weston did not start in the X server" '[[ -S $work/runtime/kelvra-desk ]]'
start_program WAYLAND_DEBUG=client WAYLAND_DISPLAY=kelvra-desk "$kelvra"
pids+=($program)
wait_for "the window did not open maximised under weston's panel" \
  'grep -q "^KELVRA_WINDOW shown .* maximised$" "$out" || ! kill -0 $program 2>/dev/null'
wait_for "the event loop did not run under weston's panel" \
  'grep -q "^KELVRA_CATALOG " "$out" || ! kill -0 $program 2>/dev/null'
# A frame committed after the maximised configure that followed the
# request for it.
drawn_maximised_again() {
  awk -v before="$maximised_before" '/xdg_toplevel@[0-9]+\.set_maximized\(\)/ { asked++ }
    asked > before && /xdg_toplevel@[0-9]+\.configure\(1366, 736,/ { configured = 1 }
    configured && /wl_surface@[0-9]+\.commit\(\)/ { drawn = 1 } END { exit !drawn }' "$out"
}
# Weston follows the X pointer by its moves: from the corner, the position
# is exact. Qt's frame puts the minimise button 75 px from the right edge,
# in the middle of its 30 px title bar, under the 32 px panel. Whether the
# frame drawn while hidden is still waiting to go out varies: two rounds
# each, the odd ones without a second start.
for round in 1 2 3 4; do
  minimised_before=$(grep -cE 'xdg_toplevel@[0-9]+\.set_minimized\(\)' "$out" || true)
  DISPLAY=$desk xdotool mousemove 0 0 sleep 0.2 mousemove 1303 47 sleep 0.2 click 1
  wait_for "round $round: the title bar's button did not minimise the window" \
    '(($(grep -cE "xdg_toplevel@[0-9]+\.set_minimized\(\)" "$out") > minimised_before)) || ! kill -0 $program 2>/dev/null'
  maximised_before=$(grep -cE 'xdg_toplevel@[0-9]+\.set_maximized\(\)' "$out" || true)
  if ((round % 2 == 0)); then
    status=0
    WAYLAND_DISPLAY=kelvra-desk "$kelvra" >"$work/second" 2>&1 || status=$?
    [[ $status == 0 ]] || fail "round $round: the second start ended with $status: $(cat "$work/second")"
  fi
  DISPLAY=$desk xdotool key super+Tab
  wait_for "round $round: the window did not come back maximised and drawn" \
    'drawn_maximised_again || ! kill -0 $program 2>/dev/null'
  kill -0 $program 2>/dev/null || fail "round $round: kelvra ended after the window came back"
done
kill -TERM $program
status=0
wait $program || status=$?
[[ $status == 0 ]] || fail "kelvra ended with $status after SIGTERM under weston's panel"
! grep -q 'wl_display@[0-9]*\.error' "$out" || fail "the compositor faulted the window: $(grep 'wl_display@[0-9]*\.error' "$out")"

# A desktop session's own bus with an unlocked login keyring on it, as at
# a login: the program's end then also closes its keyring client, which
# stretches its teardown. Only the race rounds below run in it.
start_session_bus() {
  mkdir -p "$work/session/runtime" "$work/session/home"
  chmod 700 "$work/session/runtime"
  cat >"$work/session/bus.conf" <<EOF
<busconfig><type>session</type><listen>unix:dir=$work/session</listen><auth>EXTERNAL</auth>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/>
<allow own="*"/></policy></busconfig>
EOF
  dbus-daemon --config-file="$work/session/bus.conf" --nofork --print-address=1 >"$work/session/address" 2>/dev/null &
  pids+=($!)
  wait_for "the session bus did not start" '[[ -s $work/session/address ]]'
  session_bus=$(head -n 1 "$work/session/address")
  printf keyring-password >"$work/session/password"
  DBUS_SESSION_BUS_ADDRESS=$session_bus HOME=$work/session/home XDG_DATA_HOME=$work/session/home/share \
    XDG_RUNTIME_DIR=$work/session/runtime gnome-keyring-daemon --foreground --unlock --components=secrets \
    <"$work/session/password" >/dev/null 2>&1 &
  pids+=($!)
  wait_for "the keyring did not come on the session bus" \
    'DBUS_SESSION_BUS_ADDRESS=$session_bus gdbus call --session --dest org.freedesktop.DBus \
       --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets \
       2>/dev/null | grep -q true'
}

# A logout or a shutdown signals the program and its compositor at once,
# in either order and up to 0.1 s apart (the gap is the stimulus: the
# compositor may go while the program's own quit runs, and 20-40 ms after
# the program's own signal while its application object is destroyed):
# each round ends with 0 within the bound a second start waits for one
# that is ending (15 s). Each round: who is signalled first, and the gap.
start_session_bus
rounds=(program:0 program:0.02 program:0.02 program:0.02 program:0.03 program:0.03 program:0.03
  program:0.04 program:0.04 program:0.04 program:0.05 program:0.075 program:0.1
  compositor:0 compositor:0.025 compositor:0.05 compositor:0.075 compositor:0.1)
for round in "${!rounds[@]}"; do
  first=${rounds[$round]%:*} gap=${rounds[$round]#*:}
  XDG_RUNTIME_DIR=$work/runtime weston --backend=headless-backend.so --use-pixman --socket=kelvra-race \
    --width=1280 --height=900 --idle-time=0 >"$work/weston-race.log" 2>&1 &
  race_weston=$!
  wait_for "weston did not start for round $round" '[[ -S $work/runtime/kelvra-race ]]'
  start_program DBUS_SESSION_BUS_ADDRESS="$session_bus" WAYLAND_DISPLAY=kelvra-race "$kelvra"
  pids+=($race_weston $program)
  wait_for "the window did not open in round $round" \
    'grep -q "^KELVRA_ENGINE loop=running" "$out" || ! kill -0 $program 2>/dev/null'
  if [[ $first == program ]]; then
    kill -TERM $program && sleep "$gap" && { kill -TERM $race_weston 2>/dev/null || true; }
  else
    kill -TERM $race_weston && sleep "$gap" && { kill -TERM $program 2>/dev/null || true; }
  fi
  ended=false
  for _ in $(seq 150); do
    kill -0 $program 2>/dev/null || { ended=true; break; }
    sleep 0.1
  done
  if ! $ended; then
    threads=$(for task in /proc/$program/task/*; do echo "$(cat "$task/comm") $(cat "$task/wchan")"; done)
    kill -KILL $program
    fail "round $round ($first first, gap $gap s): kelvra still ran 15 s after it and its compositor got SIGTERM; its threads: $threads"
  fi
  status=0
  wait $program || status=$?
  [[ $status == 0 ]] ||
    fail "round $round ($first first, gap $gap s): kelvra ended with $status after it and its compositor got SIGTERM"
  wait $race_weston 2>/dev/null || true
  rm -f "$work/runtime/kelvra-race" "$work/runtime/kelvra-race.lock"
done

# The compositor goes away mid-run: the program's own quit, not Qt's exit 1.
quits_itself_when_its_display_goes "${pids[0]}" "the compositor" \
  "KELVRA_DISPLAY the Wayland compositor went away; ending" WAYLAND_DISPLAY=kelvra-test "$kelvra"
! grep -q '^KELVRA_ARCHIVE' "$out" || fail "the shut-down did not save the usage and close the history"

# A compositor named but gone, no X server: the program's own fatal line.
status=0
out=$work/out-gone
WAYLAND_DISPLAY=kelvra-gone "$kelvra" >"$out" 2>&1 || status=$?
[[ $status == 1 ]] || fail "without a platform kelvra ended with $status, not 1"
grep -q '^KELVRA_FATAL window: no display' "$out" || fail "no KELVRA_FATAL window: no display line"

# A compositor gone and an X server there: X11 takes over.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x900x24 3>"$work/display" 2>/dev/null &
xvfb=$!
pids+=($xvfb)
wait_for "Xvfb did not start" '[[ -s $work/display ]]'
start_program DISPLAY=":$(cat "$work/display")" WAYLAND_DISPLAY=kelvra-gone "$kelvra"
wait_for "the window did not open on X11" \
  'grep -q "^KELVRA_WINDOW title=Kelvra" "$out" || ! kill -0 $program 2>/dev/null'
grep -q '^KELVRA_DISPLAY platform=xcb$' "$out" || fail "kelvra did not fall back to X11"
kill -TERM $program
status=0
wait $program || status=$?
[[ $status == 0 ]] || fail "kelvra ended with $status after SIGTERM on X11"

# The X server goes away mid-run: the program's own quit, not Qt's exit 1.
# Started with a widget style (Qt's -style), which the window's controls
# do not take for theirs.
quits_itself_when_its_display_goes "$xvfb" "the X server" "KELVRA_DISPLAY the X server went away; ending" \
  DISPLAY=":$(cat "$work/display")" "$kelvra" -style=fusion
echo "wayland with a frame, maximised on a small output (also after a second start), minimised and shown again by the compositor (also after a second start), a quit racing its compositor in a session with a keyring, a compositor that goes away, the X11 fallback, an X server that goes away and the end without a display: ok"
