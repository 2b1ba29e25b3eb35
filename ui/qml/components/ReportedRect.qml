import QtQuick
import "window_position.js" as WindowPosition

// Keeps an item's window rectangle reported: once when made, then on every
// move of the item or an ancestor and on every change of the reported size.
// Hosts that report a fixed size set `report_width` / `report_height`.
QtObject {
    id: reporter

    required property Item target
    property real report_width: target ? target.width : 0
    property real report_height: target ? target.height : 0
    readonly property var position: target ? WindowPosition.of(target) : { "x": 0, "y": 0 }
    signal reported(real x, real y, real width, real height)

    function report() {
        reported(position.x, position.y, report_width, report_height)
    }

    Component.onCompleted: report()
    onPositionChanged: report()
    onReport_widthChanged: report()
    onReport_heightChanged: report()
}
