import QtQuick

// The four directions of a route whose sides each take their own language
// ("I speak", "They hear", "They speak", "I hear"), shown in the header in
// place of the language bar. A chip opens the language list of its slot;
// each chip reports where it stands, and the list places itself by that.
// Chips that do not fit in `available_width` wrap onto further lines, the
// divider before "They speak" dropped at a line's start; a chip wider than
// the whole width is left out, so none is cut and none that is hidden takes
// the focus.
Rectangle {
    id: labels

    required property MainRoot win
    property real available_width: Infinity
    // Each chip's own width, by slot; the chips' places follow from them.
    property var chip_widths: [0, 0, 0, 0]
    readonly property real full_width: chip_widths[0] + chip_widths[1] + chip_widths[2] + chip_widths[3]

    readonly property bool chips_enabled: !win.session_active
    readonly property int open_slot: win.language_picker_open && win.language_picker_slot_mode
        ? win.language_picker_slot : -1

    // Where each chip stands: its left and its line.
    readonly property var places: {
        const places = []
        let x = 0
        let line = 0
        for (let slot = 0; slot < 4; ++slot) {
            let width = chip_widths[slot]
            if (x > 0 && x + width > available_width + 0.5) {
                x = 0
                ++line
            }
            // The divider's room lies left of a line's start.
            const left = x === 0 && slot > 0 ? x - divider_room(slot) : x
            places.push({ "x": left, "line": line })
            x = left + width
        }
        return places
    }
    readonly property int line_count: places[3].line + 1
    readonly property real line_gap: 8

    implicitWidth: full_width
    width: Math.min(full_width, available_width)
    implicitHeight: line_count * 36 + (line_count - 1) * line_gap
    height: implicitHeight
    color: Theme.background

    function divider_room(slot) {
        return slot === 2 ? 15 : 0
    }

    function chip_x(slot) {
        return places[slot].x
    }

    function set_chip_width(slot, width) {
        if (chip_widths[slot] === width)
            return
        const widths = chip_widths.slice()
        widths[slot] = width
        chip_widths = widths
    }

    function open_slot_menu(slot) {
        win.open_service_menu(slot)
    }

    // Where the chip of `slot` stands: its centre, its vertical middle and
    // its width, in window coordinates.
    function apply_slot_choice(slot, centre, top, width) {
        win.set_list_entry("language_chip_centres", slot, centre)
        win.set_list_entry("language_chip_tops", slot, top)
        win.set_list_entry("language_chip_widths", slot, width)
    }

    Item {
        id: chip_row
        objectName: "chip_row"
        width: labels.width
        height: labels.height

        Repeater {
            model: [0, 1, 2, 3]
            delegate: DirectionLabel {
                required property int modelData
                objectName: "direction_label_" + modelData
                x: labels.chip_x(modelData)
                y: labels.places[modelData].line * (36 + labels.line_gap)
                divider_shown: x >= 0
                visible: x + implicitWidth <= labels.available_width + 0.5
                index: modelData
                onImplicitWidthChanged: labels.set_chip_width(modelData, implicitWidth)
                Component.onCompleted: labels.set_chip_width(modelData, implicitWidth)
                labels_interactive: labels.chips_enabled
                open_label_index: labels.open_slot
                label_language_indices: labels.win.language_chip_rows
                source_language_names: labels.win.input_language_rows
                target_language_names: labels.win.output_language_rows
                onLabel_clicked: slot => labels.open_slot_menu(slot)
                onLabel_anchor: (slot, x, y, width) => labels.apply_slot_choice(slot, x, y, width)
            }
        }
    }
}
