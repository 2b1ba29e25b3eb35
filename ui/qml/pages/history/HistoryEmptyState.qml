import QtQuick
import "main_page.js" as MainPage

// The records page while nothing has been stored: a clock, a title, one
// paragraph and a button that opens meeting translation, in a column at
// most 360 wide centred 96 below the top.
Rectangle {
    id: empty_state

    required property MainRoot win

    readonly property real column_width: Math.min(width - 64, 360)

    objectName: "HistoryEmptyState"
    color: Theme.background

    // The page's one control takes the keys (the last record deleted).
    function focus_start_button() {
        start_button.forceActiveFocus()
        return true
    }

    TextMetrics {
        id: button_label
        text: start_button.text
        font.pixelSize: 14
        font.weight: Font.Medium
    }

    Column {
        objectName: "empty_state_column"
        x: (empty_state.width - empty_state.column_width) / 2
        y: 96
        width: empty_state.column_width

        Item {
            objectName: "illustration_row"
            width: parent.width
            height: 40

            // The 24-unit glyph fitted into 28 × 28 inside half its stroke.
            IconPath {
                objectName: "clock_glyph"
                x: (parent.width - 28) / 2 + 0.8
                y: 0.8
                width: 26.4
                height: 26.4
                stroke_width: 1.6
                stroke_color: Theme.text_muted
                path: "M 12 3 Q 15.7279 3 18.364 5.636 Q 21 8.2721 21 12 Q 21 15.7279 18.364 18.364 "
                    + "Q 15.7279 21 12 21 Q 8.2721 21 5.636 18.364 Q 3 15.7279 3 12 Q 3 8.2721 5.636 5.636 "
                    + "Q 8.2721 3 12 3 M 12 7 L 12 12 L 15 14"
            }
        }
        BodyText {
            objectName: "empty_state_title"
            width: parent.width
            height: 19.2
            text: Tr.t("还没有会话记录", "No sessions yet")
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: Theme.text
            horizontalAlignment: Text.AlignHCenter
            lineHeight: 19.2
        }
        Item {
            width: parent.width
            height: 8
        }
        BodyText {
            objectName: "empty_state_description"
            width: parent.width
            text: Tr.t("每次会议翻译结束后，字幕会自动保存在这里，可以搜索和导出。",
                       "Captions are saved after each meeting translation session. Search and export them here.")
            font.pixelSize: 14
            color: Theme.text_muted
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item {
            width: parent.width
            height: 16
        }
        Item {
            objectName: "button_row"
            width: parent.width
            height: 39

            AppButton {
                id: start_button
                objectName: "start_meeting_button"
                x: (parent.width - width) / 2
                width: button_label.advanceWidth + 60
                height: 39
                variant: "secondary"
                icon: "wave"
                label_font_size: 14
                text: Tr.t("开始会议翻译", "Start meeting translation")
                onClicked: empty_state.win.active_page = MainPage.meeting
            }
        }
    }
}
