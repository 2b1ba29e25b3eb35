import QtQuick
import QtQuick.Layouts
import "main_page.js" as MainPage

// The session page's top bar, in one row: the service button, a separator,
// the languages (the language bar, or the four direction chips on a meeting
// route whose directions each take their own language), free space, the
// account button and the state of the page's session with its clock. It
// never scrolls. Short of room the languages give way first, so the account
// button and the pill stay in the window: the bar or the chips move whole to
// a second row (the chips wrapping onto more lines), and the header grows by
// it. Only a header narrower than the window's minimum has the bar elide its
// values there and cuts the first row's right end off.
Rectangle {
    id: header

    required property MainRoot win
    // The header asks the page for no width.
    readonly property real minimum_width: 0

    readonly property bool chips_shown: win.active_page !== MainPage.venue && win.four_chip_layout
    readonly property real chips_width: chips_slot.item ? (chips_slot.item as DirectionLabels).full_width : 0
    // What the languages take whole; whole pixels, as the row rounds the
    // widths it hands out.
    readonly property real languages_width: Math.ceil(chips_shown ? chips_width : bar_slot.implicitWidth)
    // What the first row keeps beside the languages: the fixed cells and
    // the five gaps between the six cells.
    readonly property real fixed_width: service_cell.implicitWidth + 9 + account_button.implicitWidth
                                        + pill.implicitWidth + 5 * 10
    // The languages beside the fixed cells wider than the header: they take
    // a second row of their own.
    readonly property bool languages_overflow: fixed_width + languages_width + 28 > width
    readonly property string pill_tone: win.session_failed ? "danger"
        : win.session_connecting ? "connecting"
        : win.session_active ? "live"
        : "idle"
    // Tested in another order than the tone: connecting without an active
    // session still reads "Idle".
    readonly property string pill_text: win.session_failed ? Tr.t("连接失败", "Connection failed")
        : !win.session_active ? Tr.t("未开始", "Idle")
        : win.session_connecting ? Tr.t("正在连接", "Connecting")
        : win.active_page === MainPage.venue ? Tr.t("口译中", "Interpreting")
        : Tr.t("翻译中", "Translating")

    // The languages' own rows under the first, and the 8 px margin below.
    implicitHeight: !languages_overflow ? 52
        : 52 + (chips_shown && chips_slot.item ? (chips_slot.item as DirectionLabels).height : 36) + 8
    color: Theme.background

    // The language list opens under the bar, so the window places it by
    // the bar's row; a hidden header reports nothing.
    readonly property bool bar_on_second_row: !chips_shown && languages_overflow
    readonly property Item languages_place: languages_overflow ? second_row : languages_cell
    function report_bar_row() {
        if (visible)
            win.language_bar_second_row = bar_on_second_row
    }
    onBar_on_second_rowChanged: report_bar_row()
    onVisibleChanged: report_bar_row()
    Component.onCompleted: report_bar_row()

    Flickable {
        objectName: "header_view"
        anchors.fill: parent
        contentWidth: width
        contentHeight: height
        interactive: false
        clip: true

        RowLayout {
            id: content_row
            objectName: "content_row"
            x: 12
            y: 8
            width: header.width - 28
            height: 36
            spacing: 10

            ServiceButton {
                id: service_cell
                objectName: "service_cell"
                win: header.win
                Layout.minimumWidth: implicitWidth
                Layout.maximumWidth: implicitWidth
                Layout.preferredWidth: implicitWidth
                Layout.preferredHeight: 36
            }
            Item {
                objectName: "separator_cell"
                visible: !header.languages_overflow
                Layout.minimumWidth: 9
                Layout.maximumWidth: 9
                Layout.preferredWidth: 9
                Layout.preferredHeight: 36

                Rectangle {
                    objectName: "separator"
                    x: 4
                    y: 8
                    width: 1
                    height: 20
                    color: Theme.border
                }
            }
            // The place of the bar or the chips, which lie over it: they
            // come and go out of the row's rearranging.
            Item {
                id: languages_cell
                objectName: "languages_cell"
                visible: !header.languages_overflow
                Layout.minimumWidth: header.languages_width
                Layout.maximumWidth: header.languages_width
                Layout.preferredWidth: header.languages_width
                Layout.preferredHeight: 36
            }
            Item {
                objectName: "free_space"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: 0
                Layout.preferredHeight: 36
            }
            AccountButton {
                id: account_button
                objectName: "account_button"
                win: header.win
                Layout.minimumWidth: implicitWidth
                Layout.maximumWidth: implicitWidth
                Layout.preferredWidth: implicitWidth
                Layout.preferredHeight: 36
            }
            Item {
                objectName: "pill_cell"
                Layout.minimumWidth: pill.implicitWidth
                Layout.maximumWidth: pill.implicitWidth
                Layout.preferredWidth: pill.implicitWidth
                Layout.preferredHeight: 36

                StatusPill {
                    id: pill
                    objectName: "status_pill"
                    y: 3
                    width: implicitWidth
                    height: 30
                    radius: 15
                    tone: header.pill_tone
                    text: header.pill_text
                    secondary_text: header.win.elapsed_text
                    show_secondary_text: header.win.session_active && header.win.session_live
                }
            }
        }

        // The languages' own row under the first.
        Item {
            id: second_row
            objectName: "second_row"
            x: 12
            y: 52
            width: Math.max(0, header.width - 28)
            height: 36
        }

        // In the languages cell, or on the second row when they overflow;
        // only there is the bar given less than its width. Being the cell's
        // or the row's child puts them in the Tab order where they are seen:
        // after the service on the first row, after the account below it.
        Loader {
            id: bar_slot
            objectName: "language_bar_slot"
            active: !header.chips_shown
            visible: active
            parent: header.languages_place
            width: Math.min(Math.max(0, header.width - 28), implicitWidth)
            sourceComponent: LanguageBar {
                win: header.win
            }
        }
        Loader {
            id: chips_slot
            objectName: "direction_labels_slot"
            active: header.chips_shown
            visible: active
            parent: header.languages_place
            sourceComponent: DirectionLabels {
                win: header.win
                available_width: header.languages_overflow ? Math.max(0, header.width - 28) : Infinity
            }
        }
    }
}
