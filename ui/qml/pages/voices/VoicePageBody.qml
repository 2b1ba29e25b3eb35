import QtQuick
import QtQuick.Controls as Controls

// The scrolling body of the voice pages: a clipping viewport over one
// content column, never scrolled sideways. Off Windows the toolkit's thin
// bar shows while the content overflows; on Windows the window's own
// 15 px bar stands at the right edge instead, only while it overflows. The
// content keeps a 16 px band free on its right for either bar.
Item {
    id: body

    // The content column's height; the host binds it.
    property real content_height: 0
    default property alias content: column_holder.data
    readonly property alias viewport: viewport
    readonly property bool overflows: content_height > height
    // The offset as the pages state it: 0 at the top, negative further down.
    readonly property real offset: -viewport.contentY

    function set_offset(value) {
        const bottom = Math.max(0, viewport.contentHeight - viewport.height)
        viewport.contentY = Math.min(Math.max(-value, 0), bottom)
    }

    // Brings a row (top y, height h in the content) fully into view with the
    // least movement; a row already in view stays where it is.
    function scroll_into_view(y, h) {
        const o = offset
        if (y < -o)
            set_offset(-y)
        else if (y + h > height - o)
            set_offset(Math.min(height - y - h, 0))
    }

    Flickable {
        id: viewport
        objectName: "viewport"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, body.content_height)
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Controls.ScrollBar.vertical: Controls.ScrollBar {
            objectName: "toolkit_scroll_bar"
            policy: Platform.is_windows ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded
        }

        Item {
            id: column_holder
            objectName: "content"
            width: viewport.width
            height: body.content_height
        }
    }

    PageScrollBar {
        objectName: "own_scroll_bar"
        viewport: viewport
        shown: Platform.is_windows && body.overflows
        visible: active
        x: body.width - 15
        height: body.height
        content_height: body.content_height
    }
}
