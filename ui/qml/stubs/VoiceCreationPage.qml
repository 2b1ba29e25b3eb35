import QtQuick

// Stand-in for the voice creation page until its screen is built.
StandIn {
    required property MainRoot win

    label: "VoiceCreationPage"
}
