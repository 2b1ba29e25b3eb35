import QtQuick

// Stand-in for the own API key row on the home panel (51 high).
PartStandIn {
    required property MainRoot win

    implicitHeight: 51
    label: "OwnApiOptionCard"
}
