import QtQuick
import Kelvra.Ui

// A small grey note of a settings section, as tall as its wrapped text.
BodyText {
    height: implicitHeight
    font.pixelSize: 12
    color: Theme.text_muted
    wrapMode: Text.WordWrap
}
