import QtQuick
import QtQuick.Layouts

// A row's value cell holding one chip: the cell takes the row's leftover
// width; the chip starts 8 left of it, so its text lines up with the cell,
// is centred in the row and grows with its texts up to the cell + 8.
Item {
    id: cell

    property alias text: chip.text
    property alias detail: chip.detail
    property alias expanded: chip.expanded
    property alias focus_request: chip.focus_request
    property alias chip_enabled: chip.enabled
    property alias fallback_name: chip.fallback_name
    readonly property alias chip: chip
    signal clicked()
    signal rect_reported(real x, real y, real width, real height)

    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.minimumWidth: 0
    Layout.preferredWidth: 0

    InfoChip {
        id: chip
        objectName: "chip"
        x: -8
        y: (cell.height - 32) / 2
        width: isNaN(preferred_width) ? cell.width + 8 : Math.min(preferred_width, cell.width + 8)
        onClicked: cell.clicked()
        onRect_reported: (x, y, width, height) => cell.rect_reported(x, y, width, height)
    }
}
