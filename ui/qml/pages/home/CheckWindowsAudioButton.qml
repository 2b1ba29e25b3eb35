import QtQuick
import Kelvra.Ui

// The home panel's link to the sound settings while an audio setup message
// is pending. Inert while the audio is being prepared.
AppButton {
    id: button

    required property MainRoot win

    objectName: "CheckWindowsAudioButton"
    variant: "link"
    large: true
    align_start: true
    text: LinuxWording.pick("检查 Windows 声音设置", "Check Windows audio settings", win.ui_english)
    disabled: win.audio_preparing
    onClicked: {
        if (!button.win.audio_preparing)
            button.win.open_sound_settings()
    }
}
