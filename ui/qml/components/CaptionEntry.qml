import QtQuick

// One caption: a header with the speaker and the time, then the main line
// and a second line led by a small language tag. The user's own captions
// sit in a right-aligned bubble at most 78 % wide; the other party's use
// the whole width. Until a translation arrives its place says "Translating"
// with a blinking caret. Hosts bind every input and give the entry its
// size; `bubble_height` is what they read to size their rows.
Item {
    id: entry

    property bool mine: false
    property string original_text
    property string original_tag: "EN"
    property string speaker_label
    property string translation_tag: "ZH"
    property string time_text
    property string translation_text

    readonly property bool translating: translation_text.length === 0
    readonly property string shown_translation: translating ? Tr.t("正在翻译", "Translating") : translation_text
    readonly property string shown_speaker: speaker_label.length > 0 ? speaker_label
        : mine ? Tr.t("我", "Me") : Tr.t("对方", "Them")
    readonly property real padding: mine ? 16 : 0
    readonly property real tag_width: tag_text.implicitWidth + 12
    readonly property real bubble_width: mine
        ? Math.min(0.78 * width, Math.max(first_measure.implicitWidth,
              tag_text.implicitWidth + 20 + second_measure.implicitWidth + (translating ? 5 : 0)) + 32)
        : width
    readonly property real inner_width: Math.max(0, bubble_width - 2 * padding)
    readonly property real bubble_height: (mine ? 20 : 0) + first_line.height + 4 + second_line.height

    implicitHeight: 22 + bubble_height + 24

    // The bubble's width comes from the lines' unwrapped widths, measured
    // apart: a wrapping line's own implicit width follows the width the
    // bubble gives it, which would feed back into the bubble.
    Text {
        id: first_measure
        visible: false
        text: entry.mine ? entry.original_text : ""
        textFormat: Text.PlainText
        font: first_line.font
        Accessible.ignored: true
    }
    Text {
        id: second_measure
        visible: false
        text: entry.mine ? entry.shown_translation : ""
        textFormat: Text.PlainText
        font: second_text.font
        Accessible.ignored: true
    }

    component TimeText: Text {
        objectName: "time"
        height: 18
        text: entry.time_text
        textFormat: Text.PlainText
        font.family: "monospace"
        font.pixelSize: 12
        color: Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Row {
        id: header
        objectName: "header"
        x: entry.mine ? entry.width - width : 0
        height: 18
        spacing: 8

        Loader {
            objectName: "time_before"
            active: entry.mine && entry.time_text.length > 0
            visible: active
            sourceComponent: TimeText {}
        }
        Text {
            objectName: "speaker"
            height: 18
            text: entry.shown_speaker
            textFormat: Text.PlainText
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Loader {
            objectName: "time_after"
            active: !entry.mine && entry.time_text.length > 0
            visible: active
            sourceComponent: TimeText {}
        }
    }

    Rectangle {
        objectName: "bubble"
        x: entry.mine ? entry.width - width : 0
        y: 22
        width: entry.bubble_width
        height: entry.bubble_height
        radius: entry.mine ? 18 : 0
        color: entry.mine ? Theme.fill_muted : "transparent"

        BodyText {
            id: first_line
            objectName: "first_line"
            x: entry.padding
            y: entry.padding
            width: entry.inner_width
            text: entry.mine ? entry.original_text : entry.shown_translation
            font.pixelSize: 16
            line_height: 25.6
            wrapMode: Text.Wrap
            color: !entry.mine && entry.translating ? Theme.text_muted : Theme.text
            show_caret: !entry.mine && entry.translating
        }

        Item {
            id: second_line
            objectName: "second_line"
            x: entry.padding
            y: first_line.y + first_line.height + 4
            width: entry.inner_width
            height: Math.max(21, second_text.height)

            Rectangle {
                objectName: "tag_pill"
                y: 2
                width: entry.tag_width
                height: 18
                radius: 4
                color: "transparent"
                border.width: 1
                border.color: Theme.border

                Text {
                    id: tag_text
                    objectName: "tag"
                    x: (parent.width - width) / 2
                    y: (18 - height) / 2
                    text: entry.mine ? entry.translation_tag : entry.original_tag
                    textFormat: Text.PlainText
                    font.family: "monospace"
                    font.pixelSize: 10
                    color: Theme.text_muted
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    Accessible.ignored: text === ""
                }
            }

            BodyText {
                id: second_text
                objectName: "second_text"
                x: entry.tag_width + 8
                width: Math.max(0, parent.width - x)
                text: entry.mine ? entry.shown_translation : entry.original_text
                font.pixelSize: 14
                wrapMode: Text.Wrap
                color: Theme.text_muted
                show_caret: entry.mine && entry.translating
            }
        }
    }
}
