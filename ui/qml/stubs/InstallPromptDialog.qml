import QtQuick

// Stand-in for the audio driver install prompt until its screen is built.
StandIn {
    required property MainRoot win

    label: "InstallPromptDialog"
}
