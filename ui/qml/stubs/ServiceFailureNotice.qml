import QtQuick

// Stand-in for the home panel's notice that the last session failed, with
// its retry (90 high).
PartStandIn {
    required property MainRoot win

    implicitHeight: 90
    label: "ServiceFailureNotice"
}
