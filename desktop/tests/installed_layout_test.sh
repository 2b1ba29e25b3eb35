#!/usr/bin/env bash
# The install in PREFIX as a user's desktop meets it: every file where the
# desktop looks, the entry and the metainfo valid, and the programs started
# from there on a sound server of this test's own find their helpers and
# the driver package.
#
#   installed_layout_test.sh PREFIX PULSE_FIXTURE
set -euo pipefail

prefix=$1
fixture=$2
work=$(mktemp -d)
cleanup() {
  bash "$fixture" stop "$work/pulse" || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

entry=$prefix/share/applications/org.kelvra.Kelvra.desktop
metainfo=$prefix/share/metainfo/org.kelvra.Kelvra.metainfo.xml
helpers=$prefix/libexec/kelvra
for file in bin/kelvra libexec/kelvra/kelvra-audio-host libexec/kelvra/kelvra-driver-setup \
    libexec/kelvra/drivers/vbcable/kelvra-cable.conf libexec/kelvra/drivers/vbcable/readme.txt \
    share/icons/hicolor/scalable/apps/org.kelvra.Kelvra.svg; do
  [[ -f $prefix/$file ]] || fail "$file is not installed"
done
for program in kelvra-audio-host kelvra-driver-setup; do
  [[ ! -e $prefix/bin/$program ]] || fail "$program is on the PATH; it belongs in libexec/kelvra"
done

desktop-file-validate "$entry" || fail "the desktop entry does not validate"
appstreamcli validate --no-net --explain "$metainfo" || fail "the metainfo does not validate"
command=$(sed -n 's/^Exec=//p' "$entry")
[[ $command == "$prefix/bin/kelvra" ]] || fail "the entry starts '$command', not $prefix/bin/kelvra"
icon=$(sed -n 's/^Icon=//p' "$entry")
[[ -f $prefix/share/icons/hicolor/scalable/apps/$icon.svg ]] || fail "no icon named $icon"
grep -q "<launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo" ||
  fail "the metainfo does not name the entry"

# A sound server without cables; a home and data folder of this test's own.
bash "$fixture" start "$work/pulse" --no-cables --owner $$
export PULSE_SERVER=unix:$work/pulse/native HOME=$work/home APPDATA=$work/data XDG_DATA_HOME=$work/home/share
export XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
export QT_QPA_PLATFORM=offscreen
# Never the user's own keyring: no session bus to find one on.
export DBUS_SESSION_BUS_ADDRESS=disabled:
mkdir -p "$HOME"
mkdir -m 700 "$work/runtime"

release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[[ $("$command" --version) == "kelvra $release" ]] || fail "--version says '$("$command" --version)', not kelvra $release"

"$helpers/kelvra-audio-host" --help >"$work/help" || fail "kelvra-audio-host --help failed"
grep -q '^usage: kelvra-audio-host' "$work/help" || fail "kelvra-audio-host --help printed: $(cat "$work/help")"

# The setup program finds the package beside itself and adds the cable.
"$helpers/kelvra-driver-setup" || fail "the installed driver setup failed"
"$command" --list-audio-devices >"$work/devices" || fail "the entry's command failed: $(cat "$work/devices")"
grep -q '^KELVRA_DEVICE .*CABLE Output (VB-Audio Virtual Cable)' "$work/devices" ||
  fail "the installed program does not list the cable: $(cat "$work/devices")"
echo "installed layout in $prefix: ok"
