import QtQuick
import Kelvra.Ui

// "Manage Doubao cloned voices", the audio devices page's last keyboard
// stop: opens the voice manager for the Doubao clones. The button takes the
// focus when the page asks through the window's focus serial, and when the
// voice manager it last showed closes.
AppButton {
    id: button

    required property MainRoot win
    // Tab goes on to the settings navigation, Shift+Tab back to the page's
    // Qwen button.
    signal tab_pressed(bool backward)

    readonly property int focus_serial: win.manage_doubao_focus_serial
    readonly property bool auto_focus: win.settings_open && !win.voice_manager_open && win.voice_manager_seen
                                       && win.voice_provider_doubao

    objectName: "ManageDoubaoVoicesButton"
    text: Tr.t("管理豆包克隆音色", "Manage Doubao cloned voices")
    variant: "secondary"
    large: true
    disabled: win.translation_running
    key_capture: tab_keys

    onClicked: {
        win.voice_picker_open = false
        win.voice_provider_doubao = true
        win.voice_manager_open = true
        win.open_voice_manager(true)
    }
    // Reactions to later changes only: creating the button moves no focus.
    onFocus_serialChanged: take_focus()
    onAuto_focusChanged: {
        if (auto_focus)
            take_focus()
    }

    function take_focus() {
        if (enabled)
            forceActiveFocus()
    }

    Item {
        id: tab_keys
        readonly property bool walks_tab: true
        Keys.onTabPressed: event => button.tab_pressed(false)
        Keys.onBacktabPressed: event => button.tab_pressed(true)
    }
}
