import QtQuick

// Stand-in for the device picker with role explanations until its screen is built.
StandIn {
    required property MainRoot win

    label: "DeviceSelectionDialog"
}
