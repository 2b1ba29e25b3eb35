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

    // Narrower than its measure, the bar shares what is left of its width
    // between the selects, which elide their values.
    readonly property real measured_width: win.source_language_button_width + 2 + 36 + 2
                                           + win.target_language_button_width
    readonly property real select_scale: width < measured_width
        ? Math.max(0, width - 40) / Math.max(1, win.source_language_button_width + win.target_language_button_width)
        : 1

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
        width: bar.win.source_language_button_width * bar.select_scale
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
        width: bar.win.target_language_button_width * bar.select_scale
        expandable: !bar.win.session_active
        open: bar.side_list_open && bar.win.language_picker_side !== 0
        label: bar.win.output_role_label
        value: bar.win.target_language_label
        onClicked: bar.win.toggle_language_picker(1)
    }
}
