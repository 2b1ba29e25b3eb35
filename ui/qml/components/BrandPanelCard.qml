import QtQuick

// One card of the route diagram: a title over a subtitle, both centred and
// wrapped. An emphasized card names a device the user has to pick
// elsewhere, so its title is monospace and the card strongly outlined; the
// subtitle says what the device is for and keeps the interface's face.
Rectangle {
    id: card

    property string title
    property string subtitle
    property bool emphasized: false
    readonly property real card_height: title_text.height + subtitle_text.height + 22

    height: card_height
    radius: 10
    color: Theme.surface
    border.width: 1
    border.color: emphasized ? Theme.text : Theme.border

    BodyText {
        id: title_text
        objectName: "title"
        x: 9
        y: 11
        width: card.width - 18
        height: implicitHeight
        text: card.title
        font.pixelSize: 13
        font.weight: card.emphasized ? Font.Medium : Font.Normal
        // An empty family would pick the font system's default, often a
        // serif; the other texts use the application's. Qt 6.4's qmllint
        // does not know the application's font.
        // qmllint disable
        font.family: card.emphasized ? "monospace" : Qt.application.font.family
        // qmllint enable
        color: Theme.text
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
    BodyText {
        id: subtitle_text
        objectName: "subtitle"
        x: 9
        y: 11 + title_text.height
        width: card.width - 18
        height: implicitHeight
        text: card.subtitle
        font.pixelSize: 11
        // qmllint disable
        font.family: Qt.application.font.family
        // qmllint enable
        color: Theme.text_muted
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
}
