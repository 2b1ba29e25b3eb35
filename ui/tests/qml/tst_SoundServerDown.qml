import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// With the sound server down, on the real root: no device row looks
// healthy, nothing offers an install, and the wizard's devices step says
// why it waits; with the server back each returns.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "SoundServerDown"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        Polish {
            id: polish
        }

        property var win: null

        function init() {
            failOnWarning(/.*/)
            // A healthy meeting page whose Hi-Fi Cable is missing.
            win = createTemporaryObject(root_component, scene, {
                is_windows: true, startup_complete: true, signed_in: true, speak_enabled: true,
                playback_enabled: true, hifi_cable_missing: true, virtual_devices_missing: false })
            win.bridge.win = win
        }

        function cleanup() {
            Lang.select_language("")
        }

        function home(name) {
            polish.settle(this, scene)
            return findChild(findChild(win, "MainView").item, name)
        }

        function ok_mark(cell) {
            return findChild(cell, "indicator").ok
        }

        function test_home_rows_data() {
            return [{ tag: "zh", language: "", down_text: "声音服务器未运行" },
                    { tag: "en", language: "en", down_text: "Sound server is not running" }]
        }
        function test_home_rows(data) {
            Lang.select_language(data.language)
            verify(ok_mark(home("input_status")))
            verify(ok_mark(home("output_status")))
            verify(home("install_hifi_slot").active)
            verify(home("hifi_recommendation_slot").active)

            win.sound_server_down = true
            verify(!ok_mark(home("input_status")))
            verify(!ok_mark(home("output_status")))
            compare(home("meeting_mic_value").text, data.down_text)
            verify(!home("install_hifi_slot").active)
            verify(!home("hifi_recommendation_slot").active)
            verify(!home("install_slot").active)

            win.sound_server_down = false
            verify(ok_mark(home("input_status")))
            verify(home("install_hifi_slot").active)
            verify(home("meeting_mic_value").text !== data.down_text)
        }

        function step(name) {
            polish.settle(this, scene)
            return findChild(findChild(win, "OnboardingWizard").item, name)
        }

        function test_wizard_says_why_it_waits_data() {
            return [{ tag: "zh", language: "", reason: "声音服务器未运行。它启动后 Kelvra 会自动连接虚拟声卡，再继续下一步。" },
                    { tag: "en", language: "en",
                      reason: "The sound server is not running. Once it starts, Kelvra connects the virtual devices and you can continue." }]
        }
        function test_wizard_says_why_it_waits(data) {
            Lang.select_language(data.language)
            win.sound_server_down = true
            win.onboarding_step = 2
            win.onboarding_open = true
            verify(step("install_failure_row").visible)
            compare(step("install_failure_text").text, data.reason)
            verify(!step("virtual_microphone_row").status_ok)
            verify(!step("hifi_cable_slot").active)
            win.sound_server_down = false
            verify(step("hifi_cable_slot").active)
            verify(!step("install_failure_row").visible)
            verify(step("virtual_microphone_row").status_ok)
        }
    }
}
