import QtQuick

// The window's own scroll bar at a list's right edge, over the visible
// area and moving the same view. Lists create it while they use it in
// place of the toolkit's thin bar.
ScrollBar {
    required property Flickable list

    parent: list
    x: list.width - 15
    height: list.height
    maximum: Math.max(0, list.contentHeight - list.height)
    visible_size: list.height
    value: list.originY - list.contentY
    // The bar's own moves assign its value; bind it to the list again so
    // the thumb keeps following the list's scrolling.
    onScrolled: {
        list.contentY = list.originY - value
        value = Qt.binding(() => list.originY - list.contentY)
    }
}
