import QtQuick

// Stand-in for the link to the key editor on the home panel (30 high).
PartStandIn {
    required property MainRoot win

    implicitHeight: 30
    label: "SetKeyButton"
}
