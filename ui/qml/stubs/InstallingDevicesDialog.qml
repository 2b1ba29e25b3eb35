import QtQuick

// Stand-in for the notice while the audio devices install until its screen is built.
StandIn {
    required property MainRoot win

    label: "InstallingDevicesDialog"
}
