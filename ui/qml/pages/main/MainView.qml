import QtQuick
import QtQuick.Layouts
import "main_page.js" as MainPage

// The window's main view: the 252 px sidebar (brand, page entries, recent
// sessions, device status, Settings and the two toggles) and the page area,
// which shows the page `active_page` selects. Pieces that come and go are
// Loaders or Repeaters inside the layouts; an absent one takes no cell and
// no spacing.
Item {
    id: view

    required property MainRoot win

    readonly property real view_height: height
    readonly property real page_width: page_area.width

    // The page's control for the keys after an action (focus_moves.js);
    // false where the page shows none.
    function focus_start_button() {
        const session_page = session_pages.count > 0 ? session_pages.itemAt(0) as MeetingTranslationPage : null
        return session_page !== null && session_page.focus_start_button()
    }
    function focus_page_entry() {
        return sidebar.focus_page_entry()
    }
    function focus_record_row(row) {
        const list = history_page.item as HistoryPage
        const empty = history_empty.item as HistoryEmptyState
        return list !== null ? list.focus_record_row(row) : empty !== null && empty.focus_start_button()
    }

    RowLayout {
        objectName: "main_view_row"
        anchors.fill: parent
        spacing: 0

        Sidebar {
            id: sidebar
            objectName: "sidebar"
            win: view.win
            Layout.preferredWidth: 252
            Layout.minimumWidth: 252
            Layout.maximumWidth: 252
            Layout.fillHeight: true
        }

        Rectangle {
            id: page_area
            objectName: "page_area"
            color: Theme.background
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Never narrower than the widest minimum of the present pieces.
            Layout.minimumWidth: {
                const session_page = session_pages.count > 0 ? session_pages.itemAt(0) as MeetingTranslationPage : null
                const header = history_header.item as HistoryHeader
                const list = history_page.item as HistoryPage
                return Math.max(session_page ? session_page.minimum_width : 0, header ? header.minimum_width : 0,
                                list ? list.minimum_width : 0)
            }

            ColumnLayout {
                id: page_column
                objectName: "page_column"
                anchors.fill: parent
                spacing: 0

                // Rebuilt with a fresh one-element list on every change of
                // the page, so each switch between meeting and venue
                // builds a new session page.
                // The layout keeps one cell for the session page; the
                // pages come and go inside it, as Qt 6.4's layouts can read
                // a destroyed delegate while they rearrange.
                Item {
                    objectName: "session_page_slot"
                    readonly property real page_height: session_pages.count > 0
                        ? (session_pages.itemAt(0) as MeetingTranslationPage).fixed_height : 0
                    visible: session_pages.count > 0
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: page_height
                    Layout.preferredHeight: page_height

                    Repeater {
                        id: session_pages
                        model: view.win.active_page === MainPage.meeting || view.win.active_page === MainPage.venue
                               ? [view.win.active_page] : []

                        MeetingTranslationPage {
                            required property int modelData

                            objectName: "MeetingTranslationPage"
                            win: view.win
                            page: modelData
                            anchors.fill: parent
                        }
                    }
                }
                Loader {
                    id: history_header
                    objectName: "history_header_slot"
                    active: view.win.active_page === MainPage.history
                    visible: active
                    Layout.fillWidth: true
                    Layout.preferredHeight: 52
                    sourceComponent: HistoryHeader {}
                }
                Loader {
                    objectName: "history_divider_slot"
                    active: view.win.active_page === MainPage.history
                    visible: active
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                    sourceComponent: Rectangle {
                        objectName: "MainViewPart"
                        color: Theme.border
                    }
                }
                Loader {
                    id: history_empty
                    objectName: "history_empty_slot"
                    active: view.win.active_page === MainPage.history && view.win.records_list.count === 0
                            && view.win.records_search_text === ""
                    visible: active
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    sourceComponent: HistoryEmptyState {
                        win: view.win
                    }
                }
                Loader {
                    id: history_page
                    objectName: "history_page_slot"
                    active: view.win.active_page === MainPage.history && (view.win.records_list.count > 0
                            || view.win.records_search_text !== "")
                    visible: active
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    sourceComponent: HistoryPage {
                        win: view.win
                    }
                }
            }
        }
    }
}
