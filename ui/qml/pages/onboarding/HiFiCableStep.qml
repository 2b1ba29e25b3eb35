import QtQuick
import Kelvra.Ui

// The virtual devices page's recommendation of the optional Hi-Fi Cable
// and the button to its setup guide. The button's window rectangle is kept
// in row 1 of the guide's anchor lists.
Column {
    id: step

    required property MainRoot win

    objectName: "HiFiCableStep"
    spacing: 12

    BodyText {
        objectName: "paragraph"
        width: step.width
        text: step.win.ui_english
            ? "For a better experience, add optional Hi-Fi Cable to separate meeting audio from translated speech. You can skip it."
            : "为了更好的体验，推荐安装可选的 Hi-Fi Cable，将会议原声与译音分开。也可以跳过。"
        font.pixelSize: 14
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
    AppButton {
        id: guide_button
        objectName: "guide_button"
        width: Math.max(step.width, 80)
        height: 36
        variant: "primary"
        large: true
        text: step.win.ui_english ? "Hi-Fi Cable installation guide" : "Hi-Fi Cable 安装引导"
        onClicked: step.win.open_audio_setup(1)

        SetupEntryRect {
            target: guide_button
            win: step.win
            row: 1
        }
    }
}
