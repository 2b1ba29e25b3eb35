import QtQuick

// Stand-in for the link that starts the configuration coach on the home panel (30 high).
PartStandIn {
    required property MainRoot win

    implicitHeight: 30
    label: "SetupTipsButton"
}
