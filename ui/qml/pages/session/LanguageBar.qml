import QtQuick
import QtQuick.Shapes
import "root_lists.js" as RootLists
import "main_page.js" as MainPage

// The session's two languages, each a select that opens the language list
// under it, and the swap button between them. Languages change only between
// sessions. The selects' widths are the window's measurements, so the bar
// keeps its width whatever the selects show.
Item {
    id: bar

    required property MainRoot win

    readonly property bool venue: win.active_page === MainPage.venue
    readonly property bool source_enabled: !win.session_active
        && (!venue || RootLists.length(win.venue_source_languages) >= 2)
    readonly property bool swap_enabled: !win.session_active && (!venue || win.venue_route_flag)
    // The list opened by a select, not by a language chip.
    readonly property bool side_list_open: win.language_picker_open && !win.language_picker_slot_mode

    // Narrower than its measure, the bar takes the missing width from the
    // two values (the captions stay whole), first down to a few letters
    // each, so both still read as elided names, and only then further.
    readonly property real measured_width: win.source_language_button_width + 2 + 36 + 2
                                           + win.target_language_button_width
    readonly property real shortage: Math.max(0, measured_width - width)
    readonly property real kept_width: 32

    // What `select` gives up of the shortage.
    function reduction(select, other) {
        const floor = Math.min(select.value_width, kept_width)
        const other_floor = Math.min(other.value_width, kept_width)
        const spare = select.value_width - floor
        const reducible = spare + other.value_width - other_floor
        if (shortage <= reducible)
            return reducible > 0 ? shortage * spare / reducible : 0
        const floors = floor + other_floor
        return spare + (floors > 0 ? (shortage - reducible) * floor / floors : 0)
    }

    implicitWidth: measured_width
    implicitHeight: 36

    function swap_languages() {
        if (!swap_enabled)
            return
        if (win.active_page === MainPage.venue) {
            win.swap_venue_languages()
            return
        }
        win.direction_index = win.direction_index === 0 ? 1 : 0
        win.change_direction(win.direction_index)
    }

    LanguageSelect {
        id: source_select
        objectName: "source_select"
        width: Math.max(0, bar.win.source_language_button_width - bar.reduction(source_select, target_select))
        expandable: bar.source_enabled
        open: bar.side_list_open && bar.win.language_picker_side === 0
        label: bar.win.input_role_label
        value: bar.win.source_language_label
        onClicked: bar.win.toggle_language_picker(0)
    }
    ButtonKeyCell {
        objectName: "swap_cell"
        x: source_select.width + 2
        width: 36
        height: 36

        AppButton {
            id: swap_button
            objectName: "swap_button"
            anchors.fill: parent
            accessible_label: Tr.t("互换语言", "Swap languages")
            disabled: !bar.swap_enabled
            focus: true
            onClicked: {
                forceActiveFocus()
                bar.swap_languages()
            }

            IconPath {
                objectName: "swap_icon"
                x: 10
                y: 10
                width: 16
                height: 16
                path: "M 4 8 L 19 8 M 15 4 L 19 8 L 15 12 M 20 16 L 5 16 M 9 12 L 5 16 L 9 20"
                stroke_color: Theme.text
                cap_style: ShapePath.RoundCap
                join_style: ShapePath.RoundJoin
            }
        }
    }
    LanguageSelect {
        id: target_select
        objectName: "target_select"
        x: source_select.width + 40
        width: Math.max(0, bar.win.target_language_button_width - bar.reduction(target_select, source_select))
        expandable: !bar.win.session_active
        open: bar.side_list_open && bar.win.language_picker_side !== 0
        label: bar.win.output_role_label
        value: bar.win.target_language_label
        onClicked: bar.win.toggle_language_picker(1)
    }
}
