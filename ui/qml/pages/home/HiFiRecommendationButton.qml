import QtQuick
import Kelvra.Ui

// The home panel's one-line prompt to install the optional Hi-Fi Cable. It
// keeps its window rectangle in entry 3 of the guide's anchor lists.
AppButton {
    id: button

    required property MainRoot win

    objectName: "HiFiRecommendationButton"
    variant: "link"
    large: true
    align_start: true
    text: win.ui_english ? "For a better experience, install Hi-Fi Cable (optional)"
                         : "为了更好的体验，建议安装 Hi-Fi Cable（可跳过）"
    onClicked: button.win.open_audio_setup(3)

    SetupEntryRect {
        target: button
        win: button.win
        row: 3
    }
}
