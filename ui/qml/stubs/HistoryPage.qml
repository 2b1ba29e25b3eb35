import QtQuick

// Stand-in for the records list with its search until it is built.
PartStandIn {
    required property MainRoot win
    readonly property real minimum_width: 0

    label: "HistoryPage"
}
