import QtQuick

// Stand-in for the plain device picker until its screen is built.
StandIn {
    required property MainRoot win

    label: "DevicePickerDialog"
}
