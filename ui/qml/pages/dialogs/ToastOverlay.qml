import QtQuick

// A short message floating near the foot of the window, hugging its text,
// never closer than 32 to either side; a long one wraps and grows upward,
// its foot staying 96 above the window's. No timer: it goes when the
// program clears the message.
Item {
    id: overlay

    required property MainRoot win

    // The message's width on one line, then its box inside the card.
    readonly property real card_width: Math.min(one_line.implicitWidth + 28, width - 64)

    width: win.width
    height: win.height

    Text {
        id: one_line
        visible: false
        text: overlay.win.toast_message
        textFormat: Text.PlainText
        font.pixelSize: 13
        Accessible.ignored: true
    }

    // Qt 6.4 has no blur without extra modules: the shadow is the offset
    // rounded shape alone, as elsewhere.
    Rectangle {
        objectName: "shadow"
        x: card.x
        y: card.y + 4
        width: card.width
        height: card.height
        radius: 10
        color: Theme.dark ? "#66000000" : "#14111111"
    }
    Rectangle {
        id: card
        objectName: "card"
        x: (overlay.width - width) / 2
        y: overlay.height - height - 96
        width: overlay.card_width
        height: message.height + 16
        radius: 10
        color: Theme.dark ? "#ececec" : "#111111"

        BodyText {
            id: message
            objectName: "message"
            x: 14
            // 8 above and below the text's lines, their glyphs in the middle.
            y: 8 + half_leading
            width: Math.max(0, card.width - 28)
            text: overlay.win.toast_message
            font.pixelSize: 13
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.dark ? "#1f1f1f" : "#fafafa"
        }
    }
}
