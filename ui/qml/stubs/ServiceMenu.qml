import QtQuick

// Stand-in for the service menu until its screen is built.
StandIn {
    required property MainRoot win

    label: "ServiceMenu"
}
