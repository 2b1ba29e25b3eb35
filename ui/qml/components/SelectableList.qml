import QtQuick

// A scrolling list of plain strings, one option row each: the selected
// entry carries the check mark, the current one the ring, and the first
// entry can be muted. A pick reaches the host as `picked(index)`; the list
// changes nothing by itself. The window's scroll bar stands at the right
// edge while the rows are taller than the view.
Item {
    id: list

    property var model: []
    property int selected_index: -1
    property int current_index: -1
    property bool first_entry_muted: false
    signal picked(int index)
    signal scrolled()

    readonly property real visible_height: view.height
    readonly property real content_height: view.contentHeight
    readonly property real scroll_maximum: Math.max(0, content_height - visible_height)
    readonly property bool overflows: content_height > visible_height + 0.000001
    // Rows leave the scroll bar its strip, so the check mark stays clear.
    readonly property real content_width: Math.max(0, width - (overflows ? 15 : 0))
    readonly property alias view: view

    // Index tests compare as numbers, with room for rounding.
    function same_index(a, b) {
        return Math.abs(a - b) < 0.000001
    }

    ListView {
        id: view
        objectName: "list_view"
        anchors.fill: parent
        clip: true
        model: list.model
        boundsBehavior: Flickable.StopAtBounds
        Accessible.role: Accessible.List

        delegate: OptionRow {
            required property int index
            required property var modelData

            objectName: "SharedRow"
            width: Math.max(list.content_width, minimum_width)
            title: String(modelData)
            selected: list.same_index(index, list.selected_index)
            highlighted: list.same_index(index, list.current_index)
            muted: list.first_entry_muted && index === 0
            fill_width: true
            onClicked: list.picked(index)
        }

        onContentYChanged: {
            if (bar_site.item)
                bar_site.item.value = -(contentY - originY)
        }
    }

    Loader {
        id: bar_site
        objectName: "scroll_bar"
        active: list.overflows
        x: list.width - 15
        y: (list.height - list.visible_height) / 2
        width: 15
        height: list.visible_height
        sourceComponent: ScrollBar {
            maximum: list.scroll_maximum
            visible_size: list.visible_height
            value: -(view.contentY - view.originY)
            onScrolled: {
                view.contentY = view.originY - value
                list.scrolled()
            }
        }
    }
}
