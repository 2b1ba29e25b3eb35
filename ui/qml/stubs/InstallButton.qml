import QtQuick

// Stand-in for the virtual devices' install link on the home panel (30 high).
PartStandIn {
    required property MainRoot win

    implicitHeight: 30
    label: "InstallButton"
}
