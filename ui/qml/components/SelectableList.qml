import QtQuick
import QtQuick.Controls as Controls

// A scrolling list of plain strings, one 40 px option row each: the
// selected row carries the check mark, the current one the ring, and the
// first row can be muted. A click reaches the host as `row_activated(row)`;
// the list changes nothing by itself and handles no keys, its hosts move
// `current_row` from their own key handlers. The current row is kept in
// view; `scroll_offset` (0 or negative) is the content's position, which
// hosts keep in a member of their own both ways. The window's scroll bar
// stands at the right edge where the platform uses it and the rows overflow.
Item {
    id: list

    property var model: []
    property int current_row: 0
    property int selected_row: 0
    property bool first_row_dimmed: false
    property real scroll_offset: 0
    // Off the window's own bar, the toolkit's thin bar shows while the rows
    // overflow.
    property bool thin_bar_elsewhere: false
    signal row_activated(int row)

    readonly property int row_height: 40
    readonly property int row_count: count_of(model)
    readonly property real content_height: row_count * row_height
    readonly property bool list_overflow: content_height > height
    readonly property bool scroll_bar_shown: Platform.is_windows && list_overflow
    // Rows leave the scroll bar its strip, so the check mark stays clear.
    readonly property real content_width: Math.max(0, width - (scroll_bar_shown ? 15 : 0))
    readonly property alias view: view

    // The row item of `index`; null outside the rows.
    function row_at(index) {
        return rows.itemAt(index)
    }

    function count_of(rows) {
        if (!rows)
            return 0
        if (rows.length !== undefined)
            return rows.length
        return rows.count !== undefined ? rows.count : 0
    }

    // Clamps the offset into the content, then brings the current row to
    // the nearer edge when it is out of view. A list not laid out yet is
    // left as it is.
    function keep_current_in_view() {
        const visible = height
        if (visible <= 0)
            return
        let offset = Math.max(Math.min(scroll_offset, 0), Math.min(visible - content_height, 0))
        if (current_row >= 0 && current_row < row_count) {
            const top = current_row * row_height
            if (-offset > top)
                offset = -top
            else if (top + row_height > visible - offset)
                offset = visible - top - row_height
        }
        scroll_offset = offset
    }

    function show_offset() {
        const wanted = view.originY - scroll_offset
        if (view.contentY !== wanted)
            view.contentY = wanted
    }

    Component.onCompleted: {
        keep_current_in_view()
        show_offset()
    }
    onHeightChanged: keep_current_in_view()
    onCurrent_rowChanged: keep_current_in_view()
    onModelChanged: keep_current_in_view()
    onRow_countChanged: keep_current_in_view()
    onScroll_offsetChanged: show_offset()

    // Rows sit at index × 40 in a plain flickable, so only the list and the
    // user move the content: a view that repositions itself on a model
    // change would undo the offset the host keeps.
    Flickable {
        id: view
        objectName: "list_view"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: list.content_height
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.List
        Controls.ScrollBar.vertical: Controls.ScrollBar {
            objectName: "thin_bar"
            policy: list.thin_bar_elsewhere && ScrollBarStyle.policy === 0 ? Controls.ScrollBar.AsNeeded
                                                                         : Controls.ScrollBar.AlwaysOff
        }

        Repeater {
            id: rows
            model: list.model
            delegate: OptionRow {
                required property int index
                required property var modelData

                objectName: "SharedRow"
                y: index * list.row_height
                width: Math.max(list.content_width, minimum_width)
                height: list.row_height
                title: String(modelData)
                selected: index === list.selected_row
                highlighted: index === list.current_row
                muted: list.first_row_dimmed && index === 0
                fill_width: true
                onClicked: list.row_activated(index)
            }
        }

        // Scrolling by pointer or wheel moves the offset with it.
        onContentYChanged: {
            const offset = originY - contentY
            if (list.scroll_offset !== offset)
                list.scroll_offset = offset
        }
    }

    Loader {
        objectName: "scroll_bar"
        active: list.scroll_bar_shown
        x: list.width - 15
        width: 15
        height: list.height
        sourceComponent: ScrollBar {
            maximum: Math.max(0, list.content_height - list.height)
            visible_size: list.height
            value: list.scroll_offset
            // The bar's own moves assign its value; bind it to the list
            // again so the thumb keeps following the list's scrolling.
            onScrolled: {
                list.scroll_offset = value
                value = Qt.binding(() => list.scroll_offset)
            }
        }
    }
}
