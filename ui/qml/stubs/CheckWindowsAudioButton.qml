import QtQuick

// Stand-in for the link to the sound settings on the home panel (36 high).
PartStandIn {
    required property MainRoot win

    implicitHeight: 36
    label: "CheckWindowsAudioButton"
}
