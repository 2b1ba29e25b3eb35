import QtQuick

// Stand-in for the voice manager page until its screen is built.
StandIn {
    required property MainRoot win

    label: "VoiceManagerPage"
}
