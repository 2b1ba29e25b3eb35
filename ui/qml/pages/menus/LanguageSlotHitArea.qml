import QtQuick
import "root_lists.js" as RootLists

// Covers one language chip while the slot card is open, so a click on the
// open chip closes the card and one on another chip moves it there.
MouseArea {
    required property MainRoot win
    required property int index
    property real window_width

    readonly property real centre_x: Number(RootLists.entry(win.language_chip_centres, index, 0))
    readonly property real chip_width: Number(RootLists.entry(win.language_chip_widths, index, 0))

    objectName: "slot_hit_area_" + index
    x: Math.max(252, centre_x - chip_width / 2)
    y: Number(RootLists.entry(win.language_chip_tops, index, 0)) - 18
    width: Math.max(0, Math.min(centre_x + chip_width / 2, window_width) - x)
    height: 36
    onClicked: win.open_service_menu(index)
}
