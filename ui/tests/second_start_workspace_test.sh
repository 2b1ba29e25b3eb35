#!/usr/bin/env bash
# A second start from a launcher while the window sits on another
# workspace, under a window manager (openbox): the window comes to the
# workspace the user is on and takes the focus; one the user maximised
# stays maximised, also when minimised after that. The X server, the window
# manager and the sound server are this test's own, stopped by their
# process ids.
#
#   second_start_workspace_test.sh KELVRA PULSE_FIXTURE
set -euo pipefail

kelvra=$1
fixture=$2
source "$(dirname "${BASH_SOURCE[0]}")/program_script_fixture.sh"

mkdir -p "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
bash "$fixture" start "$work/pulse" --no-cables --owner $$
export PULSE_SERVER=unix:$work/pulse/native HOME=$work/home APPDATA=$work/data XDG_DATA_HOME=$work/home/share
export XDG_CONFIG_HOME=$work/home/config XDG_RUNTIME_DIR=$work/runtime
export DBUS_SESSION_BUS_ADDRESS=disabled:
unset WAYLAND_DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM QT_IM_MODULE DESKTOP_STARTUP_ID XDG_ACTIVATION_TOKEN

Xvfb -displayfd 3 -nolisten tcp -screen 0 1400x1000x24 3>"$work/display" 2>/dev/null &
pids+=($!)
wait_for "Xvfb did not start" '[[ -s $work/display ]]'
export DISPLAY=:$(cat "$work/display")
openbox --config-file /dev/null >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for "openbox did not start" '[[ $(xdotool get_num_desktops 2>/dev/null) -gt 1 ]]'

"$kelvra" >"$work/out" 2>&1 &
program=$!
pids+=($program)
wait_for "the window did not open" 'grep -q "^KELVRA_ENGINE loop=running" "$work/out" || ! kill -0 $program 2>/dev/null'
window=$(xdotool search --sync --pid $program --class kelvra | head -1)
[[ -n $window ]] || fail "no window of the program"
xdotool set_desktop_for_window "$window" 1
wait_for "the window did not move to the second workspace" '[[ $(xdotool get_desktop_for_window $window) == 1 ]]'
[[ $(xdotool get_desktop) == 0 ]] || fail "the user is not on the first workspace"

status=0
DESKTOP_STARTUP_ID=second-start-test_TIME1000 "$kelvra" >"$work/second" 2>&1 || status=$?
[[ $status == 0 ]] || fail "the second start ended with $status: $(cat "$work/second")"
wait_for "the window did not come to the user's workspace" '[[ $(xdotool get_desktop_for_window $window) == 0 ]]'
wait_for "the window did not take the focus" '[[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]'
[[ $(xdotool get_desktop) == 0 ]] || fail "the user was moved to another workspace"

# The window's states as the window manager holds them.
states() { xprop -id "$window" _NET_WM_STATE; }
maximised() { [[ $(states) == *_NET_WM_STATE_MAXIMIZED_VERT* && $(states) == *_NET_WM_STATE_MAXIMIZED_HORZ* ]]; }
minimised() { [[ $(states) == *_NET_WM_STATE_HIDDEN* ]]; }
second_start() {
  status=0
  "$kelvra" >"$work/second" 2>&1 || status=$?
  [[ $status == 0 ]] || fail "the second start ended with $status: $(cat "$work/second")"
  grep -qxF "KELVRA_INSTANCE Kelvra is running already: its window is shown" "$work/second" ||
    fail "the second start did not say the window is shown: $(cat "$work/second")"
}
size() { xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p'; }

wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
wait_for "the window was not maximised" maximised
wait_for "the maximised window did not take its size" '[[ $(size) != 1280x880 ]]'
maximised_size=$(size)
second_start
wait_for "the window did not take the focus again" '[[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]]'
maximised || fail "a second start took the window out of its maximised state: $(states)"
[[ $(size) == "$maximised_size" ]] || fail "the maximised window changed its size to $(size)"

# From the minimise to the settled return, each state the window manager
# gives the window and each size it configures, as they happen: a state
# read once could fall on either side of a moment out of the maximised
# state, which the user sees as the window jumping to its normal size.
mark() { xprop -id "$window" -f KELVRA_TEST_MARK 8s -set KELVRA_TEST_MARK "$1"; }
# xprop watches only properties named before it starts, and only after its
# first reading: a change of the mark seen by both spies after that says
# they see every change from then on.
mark before
stdbuf -oL xprop -spy -id "$window" _NET_WM_STATE KELVRA_TEST_MARK >"$work/states" 2>&1 &
spies=($!)
stdbuf -oL xev -id "$window" -event structure -event property >"$work/events" 2>&1 &
spies+=($!)
pids+=("${spies[@]}")
wait_for "xprop did not read the window" 'grep -q "^KELVRA_TEST_MARK(STRING) = \"before\"" "$work/states"'
spies_watching() {
  mark watched
  grep -q '^KELVRA_TEST_MARK(STRING) = "watched"' "$work/states" && grep -q '(KELVRA_TEST_MARK)' "$work/events"
}
wait_for "the spies did not start" spies_watching
xdotool windowminimize "$window"
wait_for "the window was not minimised" minimised
second_start
wait_for "the minimised window did not come back" '! minimised'
wait_for "the window did not come back at its maximised size" '[[ $(size) == "$maximised_size" ]]'
maximised || fail "the window minimised after maximising did not come back maximised: $(states)"
kill "${spies[@]}"
wait "${spies[@]}" 2>/dev/null || true
awk '/^_NET_WM_STATE.*_NET_WM_STATE_HIDDEN/ { hidden = 1; next }
     /^_NET_WM_STATE/ && hidden && !(/_NET_WM_STATE_MAXIMIZED_VERT/ && /_NET_WM_STATE_MAXIMIZED_HORZ/) { out = 1 }
     END { exit !(hidden && !out) }' "$work/states" ||
  fail "the window did not go from minimised straight back to maximised: $(grep ^_NET_WM_STATE "$work/states")"
sizes=$(grep -oE 'width [0-9]+, height [0-9]+' "$work/events" | sed -E 's/width ([0-9]+), height ([0-9]+)/\1x\2/' || true)
[[ -z $(grep -vxF "$maximised_size" <<<"$sizes") ]] ||
  fail "the window left its maximised size $maximised_size on its way back:" $sizes

kill -TERM $program
status=0
wait $program || status=$?
[[ $status == 0 ]] || fail "kelvra ended with $status after SIGTERM"
echo "a second start brings the window from another workspace and focuses it, and keeps it maximised: ok"
