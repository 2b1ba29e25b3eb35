import QtQuick
import Kelvra.Ui

// The speaker row's hint to listen through headphones, so the microphone
// does not pick up the translation again.
Text {
    required property MainRoot win

    objectName: "HeadphonesBadge"
    text: win.ui_english ? "Headphones recommended" : "建议使用耳机"
    textFormat: Text.PlainText
    font.pixelSize: 12
    color: Theme.accent
    verticalAlignment: Text.AlignVCenter
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
