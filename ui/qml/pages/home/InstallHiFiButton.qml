import QtQuick
import Kelvra.Ui

// The incoming audio row's link to the audio setup guide's Hi-Fi Cable
// step. It keeps its window rectangle in entry 4 of the guide's anchor
// lists, as tall as the row whatever its own height.
AppButton {
    id: button

    required property MainRoot win

    objectName: "InstallHiFiButton"
    variant: "link"
    text: win.ui_english ? "Install Hi-Fi" : "安装 Hi-Fi"
    label_font_size: 13
    label_font_weight: Font.Medium
    onClicked: win.open_audio_setup(4)

    SetupEntryRect {
        target: button
        win: button.win
        row: 4
        report_height: 51
    }
}
