import QtQuick
import Kelvra.Ui

// The home panel's red line repeating the last voice setting notice; the
// panel holds it only while there is one.
BodyText {
    required property MainRoot win

    objectName: "VoiceSettingsNotice"
    text: win.voice_settings_notice
    font.pixelSize: 12
    color: Theme.danger
    wrapMode: Text.WordWrap
}
