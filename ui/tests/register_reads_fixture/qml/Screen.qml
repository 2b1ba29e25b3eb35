import QtQuick

Text {
    required property var win
    text: win.shown_text
}
