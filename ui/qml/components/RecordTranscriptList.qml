import QtQuick
import QtQuick.Controls as Controls
import Kelvra.Ui

// The transcript of the opened history record, one RecordTranscriptListRow
// per caption. While its content overflows on Windows it shows the window's
// own scroll bar at its right edge and lays the rows out 15 px narrower;
// elsewhere the toolkit's thin bar shows as needed.
ListView {
    id: transcript_list

    required property MainRoot win
    property var rows: win ? win.record_transcript : null

    // The window may go first when both are torn down.
    readonly property bool source_english: win ? win.record_source_english : false
    readonly property bool is_windows: win ? win.is_windows : false
    readonly property bool overflow: contentHeight > height
    readonly property bool classic_scroll_bar: is_windows && overflow
    readonly property real row_width: width - (classic_scroll_bar ? 15 : 0)

    clip: true
    model: rows
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    Accessible.role: Accessible.List

    delegate: RecordTranscriptListRow {
        list: transcript_list
    }

    Controls.ScrollBar.vertical: Controls.ScrollBar {
        policy: transcript_list.is_windows ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded
    }

    Loader {
        objectName: "classic_scroll_bar"
        active: transcript_list.classic_scroll_bar
        sourceComponent: ListScrollBar {
            list: transcript_list
        }
    }
}
