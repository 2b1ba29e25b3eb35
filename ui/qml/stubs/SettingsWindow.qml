import QtQuick

// Stand-in for the settings window until its screen is built.
StandIn {
    required property MainRoot win

    label: "SettingsWindow"
}
