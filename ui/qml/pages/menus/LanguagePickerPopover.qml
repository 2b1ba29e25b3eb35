import QtQuick
import QtQuick.Controls as Controls
import "service_index.js" as ServiceIndex

// The card of languages for one side: a header naming the side, the
// meeting or the venue languages, and a hint at the foot. The rows call
// the window themselves; the card handles no clicks. A list taller than
// the card scrolls, with the window's own bar at the right edge where the
// platform uses it (the rows then leave it its strip), else the toolkit's
// thin bar.
Item {
    id: popover

    required property MainRoot win

    readonly property bool venue: win.language_picker_venue
    readonly property bool first_side: win.language_picker_side === 0
    readonly property real inset: win.is_windows ? 6 : 0
    readonly property bool doubao_page: (venue ? win.venue_provider_index : win.service_index) === ServiceIndex.doubao
    readonly property real card_height: Math.min(column.implicitHeight + 14, 580)
    readonly property bool list_overflow: column.implicitHeight > viewport.height
    readonly property bool scroll_bar_shown: ScrollBarStyle.policy === 1 && list_overflow
    readonly property real content_width: Math.max(0, viewport.width - (scroll_bar_shown ? 15 : 0))

    // Qt 6.4 has no blur without extra modules: the shadow is the offset
    // shape alone.
    Rectangle {
        objectName: "shadow"
        x: card.x
        y: card.y + 2
        width: card.width
        height: card.height
        radius: Theme.radius_medium
        color: Theme.dark ? "#66000000" : "#14000000"
    }

    Rectangle {
        id: card
        objectName: "card"
        x: popover.win.language_picker_x
        // 6 px under the language buttons, on whichever header row they are.
        y: popover.win.language_bar_second_row ? 94 : 50
        width: 260
        height: popover.card_height
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        // Clicks between the rows stay in the card.
        MouseArea {
            anchors.fill: parent
        }

        Flickable {
            id: viewport
            objectName: "list_area"
            x: popover.win.is_windows ? 1 : 7
            y: x
            width: card.width - 2 * x
            height: card.height - 2 * y
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: popover.content_width
            contentHeight: column.implicitHeight
            Accessible.role: Accessible.List
            Controls.ScrollBar.vertical: Controls.ScrollBar {
                objectName: "thin_bar"
                policy: ScrollBarStyle.policy === 1 ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded
            }

            Column {
                id: column
                objectName: "list_column"
                x: popover.inset
                topPadding: popover.inset
                bottomPadding: popover.inset
                width: popover.content_width - 2 * popover.inset

                Item {
                    objectName: "header_band"
                    width: column.width
                    height: 34

                    BodyText {
                        objectName: "header"
                        x: 10
                        y: 6
                        height: 20
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: Theme.text
                        text: popover.venue
                              ? (popover.first_side ? Tr.t("现场发言的语言", "Venue speech language")
                                                    : Tr.t("扬声器播报的语言", "Speaker playback language"))
                              : (popover.first_side ? Tr.t("我说的语言", "Language I speak")
                                                    : Tr.t("对方说的语言", "Language they speak"))
                    }
                }
                Repeater {
                    model: popover.venue ? [] : popover.win.language_pair_options
                    delegate: MeetingLanguageRow {
                        win: popover.win
                        row_width: column.width
                    }
                }
                Repeater {
                    model: popover.venue ? popover.win.venue_picker_rows : []
                    delegate: OptionRow {
                        required property int index
                        required property var modelData
                        objectName: "VenueLanguageRow"
                        width: Math.max(minimum_width, column.width)
                        title: String(modelData)
                        enabled: !popover.win.venue_running
                        selected: index === popover.win.venue_picker_index
                        highlighted: index === popover.win.language_picker_highlight
                        onClicked: popover.win.select_language_option(index)
                    }
                }
                Column {
                    objectName: "foot"
                    width: column.width
                    topPadding: 6
                    bottomPadding: 4
                    spacing: 4

                    BodyText {
                        objectName: "hint"
                        x: 10
                        width: parent.width - 20
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        color: Theme.text_muted
                        text: popover.venue
                              ? Tr.t("实际可用的语言以所选口译服务与音色为准。",
                                     "Available languages depend on the selected interpretation service and voice.")
                              : Tr.t("选了对面正在用的语言时，两边会自动互换。实际可用的语言以所选翻译服务为准。",
                                     "Picking the other side's language swaps the two. Available languages depend on the selected service.")
                    }
                    BodyText {
                        objectName: "OtherModelNote"
                        visible: popover.doubao_page
                        x: 10
                        width: parent.width - 20
                        font.pixelSize: 12
                        wrapMode: Text.Wrap
                        color: Theme.text_muted
                        text: Tr.t("需要其他语言请选择其他模型", "Choose another model if you need other languages.")
                    }
                }
            }
        }

        ScrollOffsetLink {
            list: viewport
            offset: popover.win.language_picker_scroll
            onMoved: offset => popover.win.language_picker_scroll = offset
        }

        Loader {
            objectName: "picker_scroll_bar"
            active: popover.scroll_bar_shown
            x: viewport.x + viewport.width - 15
            y: viewport.y
            width: 15
            height: viewport.height
            sourceComponent: ScrollBar {
                end_radius: 11
                maximum: Math.max(0, viewport.contentHeight - viewport.height)
                visible_size: viewport.height
                value: viewport.originY - viewport.contentY
                // The bar moves the list through the window's offset, which
                // the keys move too, in the same sign; its own moves assign
                // its value, so it is bound to the list again to keep
                // following it.
                onScrolled: {
                    popover.win.language_picker_scroll = value
                    value = Qt.binding(() => viewport.originY - viewport.contentY)
                }
            }
        }
    }
}
