import QtQuick

// Stand-in for the toast until its screen is built.
StandIn {
    required property MainRoot win

    label: "ToastOverlay"
}
