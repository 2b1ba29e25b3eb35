import QtQuick

// One turn of the sign-in demo: a language badge, the speaker and the
// turn's status on one line, the spoken sentence and under it the
// translation, grey until it is delivered. `content_height` is what the
// card needs; the page stacks the cards by it.
Item {
    id: card

    property string speaker
    property string status
    property string source_text
    property string translation
    property bool pending: false
    property bool partner: false
    readonly property real content_height: Math.max(32, source_line.height + 27.2 + translation_line.height)

    height: content_height

    Rectangle {
        objectName: "badge"
        width: 32
        height: 32
        radius: 8
        color: card.partner ? "#e9edf2" : "#edf3ff"

        BrandText {
            objectName: "badge_text"
            width: 32
            height: 32
            font_size: 12
            strong: true
            text: card.partner ? "EN" : "ZH"
            color: card.partner ? "#536174" : "#234e9e"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
    Item {
        objectName: "column"
        x: 44
        width: card.width - 44
        height: card.content_height

        BrandText {
            objectName: "speaker"
            width: parent.width
            height: 19.2
            font_size: 12
            color: "#536174"
            text: card.speaker
        }
        BrandText {
            objectName: "status"
            width: parent.width
            height: 19.2
            font_size: 12
            color: "#536174"
            horizontalAlignment: Text.AlignRight
            text: card.status
        }
        BrandText {
            id: source_line
            objectName: "source"
            y: 23.2
            width: parent.width
            wrapMode: Text.Wrap
            text: card.source_text
        }
        BrandText {
            id: translation_line
            objectName: "translation"
            y: source_line.height + 27.2
            width: parent.width
            height: Math.max(preferred_height, 24)
            font_size: 14
            wrapMode: Text.Wrap
            color: card.pending ? "#536174" : "#234e9e"
            text: card.translation
        }
    }
}
