import QtQuick
import QtQuick.Controls as Controls

// The stored sessions as the program filtered them, one HistoryRecordRow
// per row, top to bottom without gaps. The toolkit's thin bar shows while
// the rows overflow; rows keep the list's full width either way.
ListView {
    id: record_list

    required property MainRoot win

    clip: true
    model: win.records_list
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    // Arrow keys travel on; rows are reached with Tab.
    keyNavigationEnabled: false
    currentIndex: -1
    Accessible.role: Accessible.List

    // Scrolls the row into view and gives it the keys.
    function focus_row(row) {
        positionViewAtIndex(row, ListView.Contain)
        forceLayout()
        const item = itemAtIndex(row)
        if (!item)
            return false
        item.forceActiveFocus()
        return true
    }

    delegate: HistoryRecordRow {
        win: record_list.win
        width: record_list.width
    }

    Controls.ScrollBar.vertical: Controls.ScrollBar {
        policy: Controls.ScrollBar.AsNeeded
    }
}
