import QtQuick

// Stand-in for the headphones recommendation badge of the output row, as
// wide as it asks to be.
PartStandIn {
    required property MainRoot win

    implicitWidth: 96
    implicitHeight: 52
    label: "HeadphonesBadge"
}
