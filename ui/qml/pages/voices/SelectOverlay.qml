import QtQuick
import Kelvra.Ui
import "root_lists.js" as RootLists

// The voice list under a voice select: a card of option rows next to the
// control that opened it (or centred), over the whole window without
// dimming it. A click outside the card, or on the opening control, only
// closes the list; a row hands its index to the window, which applies the
// voice and closes the list. The keys are the window's list key handler's.
Item {
    id: overlay

    required property MainRoot win

    readonly property int row_count: RootLists.length(win.voice_picker_labels)
    readonly property bool anchored: win.voice_picker_anchored
    readonly property real anchor_x: win.voice_picker_anchor_x
    readonly property real anchor_y: win.voice_picker_anchor_y
    readonly property real anchor_width: win.voice_picker_anchor_width
    readonly property real anchor_height: win.voice_picker_anchor_height
    readonly property real card_width: Math.min(width - 40, 440)
    readonly property real card_height: Math.min(height - 40, Math.min(row_count * 40 + 14, 420))
    readonly property real card_x: anchored ? anchored_x() : (width - card_width) / 2
    readonly property real card_y: anchored ? anchored_y() : (height - card_height) / 2
    readonly property real list_width: Math.max(card_width - 14, 50)
    readonly property real list_height: Math.max(card_height - 14, 50)
    readonly property bool list_overflow: rows.list_overflow
    // The list sets its offset itself too (keeping the current row in
    // view), which would end a plain binding; each change of the window's
    // offset is handed on instead.
    readonly property real window_scroll: win.voice_picker_scroll

    objectName: "SelectOverlay"

    // Left-aligned with the control, kept 10 inside both window edges (the
    // right one wins when both cannot hold).
    function anchored_x() {
        const right_limit = width - card_width - 10
        const left = Math.max(anchor_x, 10)
        return Number.isNaN(left) ? right_limit : Math.min(left, right_limit)
    }

    // 4 under the control when the card ends 10 above the window's bottom,
    // else 4 above it; either way 10 inside the window's edges (the top one
    // wins), also for a control partly outside the window.
    function anchored_y() {
        const below = anchor_y + anchor_height + 4
        if (below + card_height <= height - 10)
            return Math.max(below, 10)
        return Math.max(Math.min(anchor_y - card_height - 4, height - card_height - 10), 10)
    }

    onWindow_scrollChanged: rows.scroll_offset = window_scroll

    function close() {
        win.voice_picker_open = false
    }

    // The window keeps the card's rectangle as it was when the list opened.
    Component.onCompleted: {
        win.select_overlay_card_x = card_x
        win.select_overlay_card_y = card_y
        win.select_overlay_card_width = card_width
        win.select_overlay_card_height = card_height
    }

    MouseArea {
        objectName: "backdrop_touch_area"
        anchors.fill: parent
        onClicked: overlay.close()
    }

    // Over the opening control, so clicking it while open only closes.
    Loader {
        objectName: "anchor_touch_area"
        active: overlay.anchored
        x: overlay.anchor_x
        y: overlay.anchor_y
        width: overlay.anchor_width
        height: overlay.anchor_height
        sourceComponent: MouseArea {
            onClicked: overlay.close()
        }
    }

    // Qt 6.4 has no blur without extra modules: the shadow is the offset
    // shape alone.
    Rectangle {
        objectName: "card_shadow"
        x: overlay.card_x
        y: overlay.card_y + 2
        width: overlay.card_width
        height: overlay.card_height
        radius: Theme.radius_small
        color: Theme.shadow
    }

    // Takes no pointer input: a click on its margin reaches the backdrop.
    Rectangle {
        objectName: "card"
        x: overlay.card_x
        y: overlay.card_y
        width: overlay.card_width
        height: overlay.card_height
        radius: 8
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        SelectableList {
            id: rows
            objectName: "voice_list"
            x: 7
            y: 7
            width: overlay.list_width
            height: overlay.list_height
            model: overlay.win.voice_picker_labels
            current_row: overlay.win.voice_picker_highlight
            selected_row: overlay.win.voice_picker_selected_row
            thin_bar_elsewhere: true
            // The offset is the window's, both ways.
            scroll_offset: overlay.window_scroll
            onScroll_offsetChanged: overlay.win.voice_picker_scroll = scroll_offset
            onRow_activated: row => overlay.win.select_voice_row(row)
        }
    }
}
