import QtQuick
import QtQuick.Layouts

// The last cell of a setup card row: the status mark of `ok`, 18 wide and
// centred on the row. A hidden mark keeps its cell.
Item {
    id: cell

    property bool ok: false
    property bool mark_shown: true

    Layout.minimumWidth: 18
    Layout.maximumWidth: 18
    Layout.preferredWidth: 18
    Layout.fillHeight: true

    TwoStateIndicator {
        objectName: "indicator"
        width: 18
        height: cell.height
        ok: cell.ok
        visible: cell.mark_shown
    }
}
