import QtQuick
import QtTest
import Kelvra.Ui

// The root's markup alone, without the C++ bridge.
TestCase {
    name: "MainRoot"

    Component {
        id: root_component
        MainRoot {}
    }

    function cleanup() {
        Lang.select_language("")
    }

    function test_sign_in_required_after_start_up_only() {
        const win = createTemporaryObject(root_component, this)
        verify(!win.sign_in_required)
        win.startup_complete = true
        verify(win.sign_in_required)
        win.signed_in = true
        verify(!win.sign_in_required)
    }

    // The copies follow once the loop turns.
    function test_mirrors_follow_the_window() {
        const win = createTemporaryObject(root_component, this)
        win.ui_english = true
        win.is_windows = true
        wait(0)
        verify(RuntimeText.english)
        verify(Platform.is_windows)
        win.ui_english = false
        win.is_windows = false
        wait(0)
        verify(!RuntimeText.english)
        verify(!Platform.is_windows)
    }

    function test_bound_defaults_follow_their_inputs() {
        const win = createTemporaryObject(root_component, this)
        compare(win.ui_font, "PingFang SC")
        win.is_windows = true
        compare(win.ui_font, "Segoe UI")
        compare(win.source_options, ["关闭", "系统声音（所有应用）"])
        Lang.select_language("en")
        compare(win.source_options, ["Off", "System audio (all apps)"])
        compare(win.qwen_voice_labels[6], "Clone input voice in real time")
        compare(win.personal_key_status, "No key")
    }

    function test_callbacks_without_bridge_do_nothing() {
        const win = createTemporaryObject(root_component, this)
        compare(win.sync_account(), undefined)
        win.open_account_settings()
        compare(win.settings_page, 3)
        verify(win.settings_open)
    }
}
