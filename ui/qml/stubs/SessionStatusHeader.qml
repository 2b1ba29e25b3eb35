import QtQuick

// Stand-in for the session page's status header until it is built: its
// height and its minimum width.
PartStandIn {
    required property MainRoot win
    readonly property real minimum_width: 0

    label: "SessionStatusHeader"
    implicitHeight: 52
}
