import QtQuick

// Stand-in for the delete confirmation until its screen is built.
StandIn {
    required property MainRoot win

    label: "ConfirmDialogs"
}
