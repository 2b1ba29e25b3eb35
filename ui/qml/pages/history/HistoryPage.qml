import QtQuick
import QtQuick.Layouts

// The records page while something is stored or searched for: a 300 px
// column with the search field, the no-match note and the records, and on
// the right the opened record or a hint to open one. The program filters;
// the page only shows `records_list` and reports each edit of the search.
Item {
    id: page

    required property MainRoot win

    readonly property real minimum_width: 300
    readonly property bool has_rows: win.records_list.count > 0
    readonly property bool has_selection: win.selected_record_id !== ""

    function focus_search_field() {
        search_field.focus_input()
    }

    // The record at `row`, or the last one when the list ends before it;
    // the search field when the list is empty.
    function focus_record_row(row) {
        if (!has_rows) {
            focus_search_field()
            return true
        }
        return record_list.focus_row(Math.min(row, win.records_list.count - 1))
    }

    // Stores the search text and asks the program to filter by it. The
    // main view keeps this page while there are rows or a search text, so
    // the order keeps one of them through the change: a text is stored
    // before its search, and an emptied search runs before the text is
    // emptied (its rows arrive first). Otherwise the page, and the field's
    // focus with it, would go and come back within one edit.
    function search(text) {
        if (text !== "") {
            win.records_search_text = text
            win.search_records(text)
        } else {
            win.search_records(text)
            win.records_search_text = text
        }
    }

    // The no-match note's "Clear search": an empty search lists everything
    // again, and the user can type at once.
    function clear_search() {
        search("")
        focus_search_field()
    }

    Rectangle {
        objectName: "history_left_column"
        width: 300
        height: page.height
        color: Theme.background

        Rectangle {
            objectName: "history_divider"
            x: 299
            width: 1
            height: parent.height
            color: Theme.border
        }

        ColumnLayout {
            objectName: "history_left_stack"
            width: 299
            height: parent.height
            spacing: 0

            Item {
                objectName: "history_search_area"
                Layout.fillWidth: true
                Layout.preferredHeight: 63
                Layout.minimumHeight: 63
                Layout.maximumHeight: 63

                TextField {
                    id: search_field
                    objectName: "history_search_field"
                    x: 12
                    y: 12
                    width: 275
                    height: 39
                    search_icon: true
                    clearable: true
                    placeholder: Tr.t("搜索标题或字幕内容", "Search titles or captions")
                    accessible_label: Tr.t("搜索历史记录", "Search history")
                    text: page.win.records_search_text
                    // The user's edits replace the binding above; the
                    // program's later writes still reach the field.
                    readonly property string stored_text: page.win.records_search_text
                    onStored_textChanged: text = stored_text
                    // Every edit, raw: the program trims and filters.
                    onEdited: edited_text => page.search(edited_text)
                }
            }
            Loader {
                objectName: "history_no_match_slot"
                active: !page.has_rows
                visible: active
                Layout.fillWidth: true
                Layout.preferredHeight: item ? (item as Item).height : 0
                Layout.minimumHeight: Layout.preferredHeight
                Layout.maximumHeight: Layout.preferredHeight
                sourceComponent: HistoryNoMatchState {
                    win: page.win
                    onClear_requested: page.clear_search()
                }
            }
            Item {
                objectName: "history_list_area"
                Layout.fillWidth: true
                Layout.fillHeight: true

                HistoryRecordList {
                    id: record_list
                    objectName: "history_record_list"
                    x: 8
                    width: 283
                    height: parent.height
                    win: page.win
                }
            }
        }
    }

    Rectangle {
        objectName: "history_right_side"
        x: 300
        width: Math.max(0, page.width - 300)
        height: page.height
        color: Theme.background

        Loader {
            objectName: "history_hint_slot"
            active: !page.has_selection
            anchors.fill: parent
            sourceComponent: HistoryNoSelectionHint {}
        }
        Loader {
            objectName: "history_detail_slot"
            active: page.has_selection
            anchors.fill: parent
            sourceComponent: HistoryRecordDetail {
                win: page.win
            }
        }
    }
}
