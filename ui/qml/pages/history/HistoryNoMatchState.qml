import QtQuick

// Shown above the empty list while a search matches nothing: the search
// text quoted as typed, and a "Clear search" link the page acts on.
Item {
    id: no_match

    required property MainRoot win
    signal clear_requested()

    objectName: "HistoryNoMatchState"
    width: 299
    height: message.height + 58

    TextMetrics {
        id: link_label
        text: clear_button.text
        font.pixelSize: 12
        font.weight: Font.Medium
    }

    BodyText {
        id: message
        objectName: "no_match_message"
        x: 18
        y: 16
        width: 263
        height: implicitHeight
        text: Tr.t("没有与“{}”匹配的记录", "No records match “{}”", [no_match.win.records_search_text])
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.Wrap
    }

    // The link's label starts 10 px in; 10 more on its right keep its last
    // letters inside the button.
    AppButton {
        id: clear_button
        objectName: "clear_search_button"
        x: 18
        y: message.height + 16
        width: Math.ceil(link_label.advanceWidth) + 20
        height: 26
        variant: "link"
        label_font_size: 12
        text: Tr.t("清除搜索", "Clear search")
        onClicked: no_match.clear_requested()
    }
}
