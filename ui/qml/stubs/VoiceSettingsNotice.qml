import QtQuick

// Stand-in for the voice settings message line on the home panel (18 high).
PartStandIn {
    required property MainRoot win

    implicitHeight: 18
    label: "VoiceSettingsNotice"
}
