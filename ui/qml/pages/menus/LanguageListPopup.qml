import QtQuick

// The layer of the language popovers: the slot card under one of the four
// language chips with a hit area over each chip, or the language picker.
// A click outside the content closes it, except that a click on a language
// button while the picker is open toggles the picker for that side.
Item {
    id: popup_layer

    required property MainRoot win

    readonly property bool slot_mode: win.language_picker_slot_mode
    // The left language button starts where the picker of side 0 does; the
    // buttons' top is the header row the bar is on.
    readonly property real left_button_x: win.language_bar_second_row ? 264 : win.service_pill_width + 293
    readonly property real buttons_top: win.language_bar_second_row ? 52 : 8

    objectName: "LanguageListPopup"

    // Where a click outside the content goes; (x, y) in window coordinates.
    function click_outside(x, y) {
        if (!slot_mode && y >= buttons_top && y <= buttons_top + 36) {
            if (x >= left_button_x && x < left_button_x + win.source_language_button_width) {
                win.toggle_language_picker(0)
                return
            }
            if (x >= win.target_language_button_x
                    && x < win.target_language_button_x + win.target_language_button_width) {
                win.toggle_language_picker(1)
                return
            }
        }
        win.language_picker_open = false
    }

    MouseArea {
        objectName: "click_catcher"
        anchors.fill: parent
        onClicked: mouse => popup_layer.click_outside(mouse.x, mouse.y)
    }

    Repeater {
        model: popup_layer.slot_mode ? 4 : 0
        delegate: LanguageSlotHitArea {
            win: popup_layer.win
            window_width: popup_layer.width
        }
    }

    Loader {
        objectName: "LanguageSlotCard"
        anchors.fill: parent
        active: popup_layer.slot_mode
        sourceComponent: LanguageSlotCard {
            win: popup_layer.win
        }
    }

    Loader {
        objectName: "LanguagePickerPopover"
        anchors.fill: parent
        active: !popup_layer.slot_mode
        sourceComponent: LanguagePickerPopover {
            win: popup_layer.win
        }
    }
}
