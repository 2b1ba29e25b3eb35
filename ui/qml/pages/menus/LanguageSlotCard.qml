import QtQuick
import "root_lists.js" as RootLists

// The card under a language chip: the languages its slot can take, the
// slot's choice marked and the keyboard highlight ringed.
Item {
    id: slot_card

    required property MainRoot win

    readonly property int slot: win.language_picker_slot
    readonly property real chip_centre: Number(RootLists.entry(win.language_chip_centres, slot, 0))
    readonly property real chip_width: Number(RootLists.entry(win.language_chip_widths, slot, 0))
    readonly property int chosen_row: Number(RootLists.entry(win.language_chip_rows, slot, 0))

    // Qt 6.4 has no blur without extra modules: the shadow is the offset
    // shape alone.
    Rectangle {
        x: card.x
        y: card.y + 2
        width: card.width
        height: card.height
        radius: Theme.radius_small
        color: Theme.shadow
    }

    Rectangle {
        id: card
        objectName: "card"
        x: Math.max(260, Math.min(slot_card.width - 268, slot_card.chip_centre - slot_card.chip_width / 2))
        y: slot_card.win.language_picker_top
        width: 260
        height: slot_card.win.language_picker_height
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        // Clicks between the rows stay in the card.
        MouseArea {
            anchors.fill: parent
        }

        ListView {
            id: list_view
            objectName: "list_view"
            x: 7
            y: 7
            width: 246
            height: card.height - 14
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: slot_card.win.language_picker_rows
            currentIndex: slot_card.chosen_row
            Accessible.role: Accessible.List
            delegate: OptionRow {
                required property int index
                required property var modelData
                width: 246
                height: 40
                fill_width: true
                title: String(modelData)
                selected: index === slot_card.chosen_row
                highlighted: index === slot_card.win.language_picker_highlight
                onClicked: slot_card.win.select_language_option(index)
            }
        }
        ScrollOffsetLink {
            list: list_view
            offset: slot_card.win.language_picker_scroll
            onMoved: offset => slot_card.win.language_picker_scroll = offset
        }
    }
}
