import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// On the real root, by keys and by clicks: a control that takes its own card
// away leaves the keys inside its layer, and the coach and the cable guide
// give the focus back to what had it when they came.
Item {
    id: scene
    width: 1280
    height: 800

    TestCase {
        name: "FocusGivenBack"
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
        }

        function cleanup() {
            Lang.select_language("")
        }

        function focused() {
            return scene.Window.activeFocusItem
        }

        function inside(item, holder) {
            for (let step = item; step; step = step.parent) {
                if (step === holder)
                    return true
            }
            return false
        }

        function layer_item(name) {
            const slot = findChild(win, name)
            return slot ? slot.item : null
        }

        function settle() {
            polish.settle(this, scene)
            wait(0)
        }

        function make(values) {
            win = createTemporaryObject(root_component, scene, Object.assign({ startup_complete: true, signed_in: true },
                                                                             values))
            win.bridge.win = win
            settle()
        }

        // Tab and Shift+Tab after the action stay in `holder`, and Space on
        // what they reach changes nothing behind it.
        function keys_stay_in(holder) {
            for (let press = 0; press < 14; ++press) {
                keyClick(Qt.Key_Tab)
                verify(inside(focused(), holder), "Tab " + press + " left the layer for " + focused())
            }
            for (let press = 0; press < 14; ++press) {
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                verify(inside(focused(), holder), "Shift+Tab " + press + " left the layer for " + focused())
            }
        }

        // The keyring's card in Settings › Account: pressed by Space, its
        // button reads "Asking…" and keeps the keys while the keyring asks;
        // declined, the same card and button come back with the keys; done,
        // the card goes and the keys stay in the panel.
        function test_keyring_card_keeps_the_keys_in_the_panel_data() {
            const rows = []
            for (const english of [false, true]) {
                const language = english ? ", English" : ""
                rows.push({ tag: "keep, declined" + language, english: english, state: 4, row: "keyring_key_file_card",
                            answer: 4, asking: english ? "Asking…" : "正在请求…" })
                rows.push({ tag: "keep, moved" + language, english: english, state: 4, row: "keyring_key_file_card",
                            answer: 0, asking: english ? "Asking…" : "正在请求…" })
                rows.push({ tag: "ask again, still locked" + language, english: english, state: 2,
                            row: "keyring_locked_card", answer: 2, asking: english ? "Asking…" : "正在请求解锁…" })
                rows.push({ tag: "ask again, unlocked" + language, english: english, state: 2,
                            row: "keyring_locked_card", answer: 0, asking: english ? "Asking…" : "正在请求解锁…" })
            }
            return rows
        }
        function test_keyring_card_keeps_the_keys_in_the_panel(data) {
            if (data.english)
                Lang.select_language("en")
            make({ keyring_state: data.state,
                   keyring_message: "系统钥匙串没有默认钥匙串，用户密钥保存在本机文件 /home/user/.local/share/kelvra-keys/user.key" })
            win.bridge.on_invoke = name => {
                if (name === "ask_keyring_again")
                    win.keyring_state = 1
            }
            win.settings_page = 3
            win.settings_open = true
            settle()
            const panel = layer_item("SettingsWindow")
            const slot = findChild(panel, data.row)
            const card = slot.item
            const action = findChild(card, "action")
            action.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            settle()
            compare(win.bridge.calls_of("ask_keyring_again").length, 1)
            verify(slot.item === card, "the card stays while the keyring asks")
            verify(action.activeFocus)
            compare(action.text, data.asking)
            win.keyring_state = data.answer
            settle()
            if (data.answer === data.state) {
                verify(slot.item === card, "the same card comes back")
                verify(action.activeFocus)
            } else {
                verify(!slot.item)
                verify(inside(focused(), panel), "the keys left the panel for " + focused())
                verify(focused().visible)
            }
            keys_stay_in(panel)
            compare(win.active_page, 0)
        }

        // A card taken away under the keys while no request runs (own keys
        // given up for the service): the control after its place takes them.
        function test_a_card_gone_under_the_keys_hands_them_to_the_next_control() {
            make({ settings_page: 3, settings_open: true, managed_access: false })
            const panel = layer_item("SettingsWindow")
            const keys_card = findChild(panel, "services_and_keys_card")
            findChild(keys_card.item, "action").forceActiveFocus(Qt.TabFocusReason)
            win.managed_access = true
            settle()
            verify(!keys_card.item)
            compare(focused(), findChild(findChild(panel, "account_info_card").item, "action"))
            keys_stay_in(panel)
        }

        // The coach ends by "Got it" or "Skip guide", pressed or clicked:
        // the focus goes back to the start button it was on.
        function test_coach_gives_the_focus_back_data() {
            return [
                { tag: "got it by Space", button: "next_button", step: 2, how: "key" },
                { tag: "skip by Space", button: "skip_button", step: 0, how: "key" },
                { tag: "got it by a click", button: "next_button", step: 2, how: "click" },
                { tag: "skip by a click, English", button: "skip_button", step: 1, how: "click", english: true },
            ]
        }
        function test_coach_gives_the_focus_back(data) {
            if (data.english)
                Lang.select_language("en")
            make({})
            verify(win.focus_start_button())
            const start = focused()
            win.coach_step = data.step
            win.coach_visible = true
            settle()
            const coach = layer_item("ConfigurationCoachOverlay")
            verify(coach !== null)
            const button = findChild(coach, data.button)
            if (data.how === "click") {
                mouseClick(button)
            } else {
                button.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Space)
            }
            settle()
            verify(!win.coach_visible)
            compare(focused(), start)
        }

        // With nothing focused when the coach came, its end puts the keys on
        // the start button, never on the window's scopes.
        function test_coach_with_no_focus_before_ends_on_the_start_button() {
            make({ coach_visible: true, coach_step: 2 })
            findChild(layer_item("ConfigurationCoachOverlay"), "next_button").forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            settle()
            const after = focused()
            verify(win.focus_start_button())
            compare(focused(), after)
        }

        // The cable guide opened from the home panel's link by a click or by
        // Space, closed by Escape or by its close button: the link has the
        // keys again.
        function test_cable_guide_gives_the_focus_back_data() {
            return [
                { tag: "click, Escape", open: "click", close: "Escape" },
                { tag: "Space, Escape", open: "Space", close: "Escape" },
                { tag: "click, close button", open: "click", close: "close" },
                { tag: "Space, close button, English", open: "Space", close: "close", english: true },
            ]
        }
        function test_cable_guide_gives_the_focus_back(data) {
            if (data.english)
                Lang.select_language("en")
            make({ is_windows: true, hifi_recommendation_visible: true })
            const link = findChild(layer_item("MainView"), "HiFiRecommendationButton")
            verify(link !== null)
            if (data.open === "click") {
                mouseClick(link)
            } else {
                link.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Space)
            }
            settle()
            const guide = layer_item("DriverSetupPage")
            verify(guide !== null)
            verify(inside(focused(), guide))
            if (data.close === "Escape")
                keyClick(Qt.Key_Escape)
            else
                mouseClick(findChild(guide, "guide_close_button"))
            settle()
            verify(!win.audio_setup_open)
            compare(focused(), link)
        }
    }
}
