import QtQuick

// The window's scroll bar over a page's right-most 15 px, present while
// `shown`; its position and the page's viewport are one value, whichever
// side moves.
Loader {
    id: holder

    required property Flickable viewport
    property bool shown: false
    property real content_height: 0

    active: shown
    width: 15
    sourceComponent: ScrollBar {
        maximum: Math.max(holder.content_height - holder.height, 0)
        visible_size: holder.height
        value: -holder.viewport.contentY
        // The bar's own moves replace the binding; put it back so the
        // thumb follows the content again.
        onScrolled: {
            holder.viewport.contentY = -value
            value = Qt.binding(() => -holder.viewport.contentY)
        }
    }
}
