import QtQuick

// Stand-in for the meeting setup panel shown while nothing runs.
PartStandIn {
    required property MainRoot win

    label: "HomePanel"
}
