import QtQuick

// Stand-in for the reference audio page until its screen is built.
StandIn {
    required property MainRoot win

    label: "ReferenceAudioPage"
}
