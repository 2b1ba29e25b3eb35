import QtQuick

// Stand-in for the voice picker until its screen is built.
StandIn {
    required property MainRoot win

    label: "SelectOverlay"
}
