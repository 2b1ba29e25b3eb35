import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The voice select row and the translation voice picker built on it, on
// the real root: row geometry, keys (taken even while disabled), the focus
// request's rising edge, anchor reports, the picker's texts by service and
// its writes into the window's voice list state.
Item {
    id: scene
    width: 720
    height: 400

    TestCase {
        name: "VoiceSelect"
        when: windowShown

        Component {
            id: host_component
            Item {
                id: host
                anchors.fill: parent
                property alias win: root
                property alias picker: voice_picker
                property alias keys: key_scope
                property alias sheet: sheet
                property alias other: other

                MainRoot {
                    id: root
                    anchors.fill: parent
                    bridge: RecordingBridge {}
                }
                FocusScope {
                    id: other
                    y: 300
                    width: 10
                    height: 10
                }
                KeyScope {
                    id: key_scope
                    width: 660
                    height: 200
                    Rectangle {
                        id: sheet
                        anchors.fill: parent
                        color: Theme.background
                    }
                    TranslationVoicePicker {
                        id: voice_picker
                        objectName: "voice_picker"
                        win: root
                        x: 28
                        y: 10
                        width: 600
                    }
                }
            }
        }
        Component {
            id: spy_component
            SignalSpy {}
        }

        property var host: null
        property var picker: null
        property var win: null

        function init() {
            failOnWarning(/.*/)
            host = createTemporaryObject(host_component, scene)
            picker = host.picker
            win = host.win
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function part(name) {
            return findChild(picker, name)
        }
        function spy(name) {
            return createTemporaryObject(spy_component, scene, { target: picker, signalName: name })
        }

        function test_row_geometry_data() {
            // An empty description takes no line; a line of 12 px is 18 high.
            return [
                { tag: "no description", description: "", m: 38 },
                { tag: "one line", description: "short", m: 41 },
                { tag: "three lines", description: "a longer description that wraps ".repeat(6), m: 0 },
            ]
        }
        function test_row_geometry(data) {
            picker.description = data.description
            const lines = part("description").lineCount
            const m = data.m !== 0 ? data.m : lines * 18 + 23
            if (data.m === 0)
                verify(lines >= 3)
            compare(picker.height, m + 25)
            compare(part("divider").y, m + 24)
            compare(part("box").y, (m + 24 - 38) / 2)
            compare(part("box").x, 340)
            compare(part("title").y, 12)
            compare(part("title").width, 324)
            compare(part("description").y, 35)
        }

        function test_empty_description_row_is_63_high_with_the_box_at_12() {
            picker.description = ""
            compare(picker.height, 63)
            compare(part("divider").y, 62)
            compare(part("box").y, 12)
        }

        function test_keys_data() {
            return [
                { tag: "space", key: Qt.Key_Space, modifiers: Qt.NoModifier, clicks: 1, tabs: [], passed: 0 },
                { tag: "return", key: Qt.Key_Return, modifiers: Qt.NoModifier, clicks: 1, tabs: [], passed: 0 },
                { tag: "up", key: Qt.Key_Up, modifiers: Qt.NoModifier, clicks: 1, tabs: [], passed: 0 },
                { tag: "down", key: Qt.Key_Down, modifiers: Qt.NoModifier, clicks: 1, tabs: [], passed: 0 },
                { tag: "tab", key: Qt.Key_Tab, modifiers: Qt.NoModifier, clicks: 0, tabs: [false], passed: 0 },
                // The Shift press itself travels on.
                { tag: "shift+tab", key: Qt.Key_Backtab, modifiers: Qt.ShiftModifier, clicks: 0, tabs: [true],
                  passed: 1 },
                { tag: "escape", key: Qt.Key_Escape, modifiers: Qt.NoModifier, clicks: 0, tabs: [], passed: 1 },
                { tag: "letter", key: Qt.Key_A, modifiers: Qt.NoModifier, clicks: 0, tabs: [], passed: 1 },
            ]
        }
        function test_keys(data) {
            const clicks = spy("clicked")
            const tabs = spy("tab_pressed")
            picker.focus_voice_select()
            verify(picker.has_focus)
            keyClick(data.key, data.modifiers)
            compare(clicks.count, data.clicks)
            compare(tabs.count, data.tabs.length)
            if (data.tabs.length > 0)
                compare(tabs.signalArguments[0][0], data.tabs[0])
            compare(host.keys.keys_seen, data.passed)
        }

        function test_keys_are_taken_but_do_nothing_once_disabled_under_the_focus() {
            const clicks = spy("clicked")
            picker.focus_voice_select()
            win.translation_running = true
            verify(!picker.accepts_input)
            for (const key of [Qt.Key_Space, Qt.Key_Return, Qt.Key_Up, Qt.Key_Down])
                keyClick(key)
            compare(clicks.count, 0)
            compare(host.keys.keys_seen, 0)
            compare(win.voice_picker_open, false)
            // Nor can a disabled row take the focus.
            host.other.forceActiveFocus()
            picker.focus_voice_select()
            verify(!picker.has_focus)
        }

        function test_the_focus_request_needs_a_fall() {
            picker.focus_request = true
            verify(picker.has_focus)
            host.other.forceActiveFocus()
            verify(!picker.has_focus)
            picker.focus_request = true
            verify(!picker.has_focus)
            picker.focus_request = false
            picker.focus_request = true
            verify(picker.has_focus)
        }

        function test_the_box_reports_its_window_rectangle_at_creation_and_on_moves() {
            compare(win.voice_anchor_settings, Qt.rect(28 + 340, 10 + 13.5, 260, 38))
            picker.description = ""
            compare(win.voice_anchor_settings, Qt.rect(368, 10 + 12, 260, 38))
            host.keys.x = 40
            compare(win.voice_anchor_settings, Qt.rect(408, 22, 260, 38))
            picker.width = 500
            compare(win.voice_anchor_settings, Qt.rect(308, 22, 260, 38))
        }

        function test_focus_or_open_highlights_the_box() {
            const box = part("box")
            compare(box.border.color, "#e5e5e5")
            compare(part("focus_halo").visible, false)
            win.voice_picker_open = true
            compare(box.border.color, "#2f6feb")
            compare(part("focus_halo").visible, true)
            compare(part("focus_halo").border.color, "#4d2f6feb")
            win.voice_picker_open = false
            picker.focus_voice_select()
            compare(box.border.color, "#2f6feb")
            Theme.dark = true
            compare(box.border.color, "#5a8cf0")
            compare(box.color, "#2a2a2a")
            compare(part("chevron").fill_color, "#a1a1a1")
        }

        function test_value_and_description_follow_the_service_data() {
            return [
                { tag: "doubao", service: 0, doubao_clone: false, qwen_clone: true, row: 1, zh: "女声 · VV",
                  en: "Female · VV", clone: false },
                { tag: "doubao cloning", service: 0, doubao_clone: true, qwen_clone: false, row: 0,
                  zh: "实时克隆输入声音", en: "Clone input voice in real time", clone: true },
                { tag: "qwen", service: 1, doubao_clone: true, qwen_clone: false, row: 3, zh: "男声 · Ethan · 阳光",
                  en: "Male · Ethan · Bright", clone: false },
                { tag: "qwen cloning", service: 3, doubao_clone: false, qwen_clone: true, row: 6,
                  zh: "实时克隆输入声音", en: "Clone input voice in real time", clone: true },
                { tag: "saved voice gone", service: 1, doubao_clone: false, qwen_clone: false, row: -1,
                  zh: "已保存的音色不可用，请重新选择", en: "The saved voice is unavailable; choose another voice",
                  clone: false },
                { tag: "past the end", service: 0, doubao_clone: false, qwen_clone: false, row: 3, zh: "", en: "",
                  clone: false },
            ]
        }
        function test_value_and_description_follow_the_service(data) {
            win.service_index = data.service
            win.doubao_clone_voice = data.doubao_clone
            win.qwen_realtime_clone_selected = data.qwen_clone
            if (data.service === 0)
                win.doubao_voice_index = data.row
            else
                win.qwen_voice_index = data.row
            compare(picker.title, "翻译音色")
            compare(picker.value_text, data.zh)
            compare(picker.description, data.clone ? "按每路输入实时克隆说话人音色，无需预先创建"
                                                   : "切换后请重新开始翻译；两路译声使用同一音色")
            verify(Lang.select_language("en"))
            compare(picker.title, "Voice")
            compare(picker.value_text, data.en)
            compare(picker.description, data.clone
                    ? "Clone each input speaker in real time; no pre-created voice is needed"
                    : "Restart translation after switching; both directions share one voice")
        }

        function test_a_service_switch_changes_value_and_description_at_once() {
            win.doubao_voice_index = 2
            win.qwen_voice_index = 6
            win.qwen_realtime_clone_selected = true
            win.service_index = 0
            compare(picker.value_text, "男声 · 京腔侃爷")
            compare(picker.description, "切换后请重新开始翻译；两路译声使用同一音色")
            win.service_index = 1
            compare(picker.value_text, "实时克隆输入声音")
            compare(picker.description, "按每路输入实时克隆说话人音色，无需预先创建")
        }

        function test_clicks_toggle_the_window_list_for_the_settings_picker() {
            win.voice_picker_target = 3
            mouseClick(part("box"))
            compare(win.voice_picker_target, 0)
            compare(win.voice_picker_open, true)
            verify(picker.open)
            mouseClick(part("box"))
            compare(win.voice_picker_target, 0)
            compare(win.voice_picker_open, false)
            win.translation_running = true
            mouseClick(part("box"))
            verify(!A11yProbe.press(part("box")) || !win.voice_picker_open)
            compare(win.voice_picker_open, false)
            compare(part("value").color, Theme.text_muted)
        }

        function test_the_picker_takes_the_focus_back_when_the_list_closes() {
            win.settings_open = true
            win.settings_page = 1
            // The window's own reactions to the settings opening run first.
            wait(0)
            win.voice_picker_open = true
            tryVerify(() => win.voice_picker_in_settings)
            host.other.forceActiveFocus()
            verify(!picker.has_focus)
            win.voice_picker_open = false
            verify(picker.has_focus)
            // Another picker's list closing leaves the focus where it is.
            host.other.forceActiveFocus()
            win.voice_picker_target = 2
            win.voice_picker_open = true
            win.voice_picker_open = false
            verify(!picker.has_focus)
        }

        function test_tab_hands_the_focus_on_and_ends_the_hand_back() {
            win.voice_picker_in_settings = true
            const tabs = spy("tab_pressed")
            picker.focus_voice_select()
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            compare(tabs.count, 1)
            compare(tabs.signalArguments[0][0], true)
            compare(win.voice_picker_in_settings, false)
        }

        function test_screen_reader_meets_a_named_combo_box() {
            const box = part("box")
            compare(A11yProbe.role(box), Accessible.ComboBox)
            compare(A11yProbe.name(box), "翻译音色")
            compare(A11yProbe.description(box), picker.value_text)
            verify(A11yProbe.press(box))
            compare(win.voice_picker_open, true)
            compare(A11yProbe.role(part("description")), Accessible.StaticText)
            compare(A11yProbe.nodes(picker).filter(node => node.name === "Mg").length, 0)
            win.voice_picker_open = false
            // Switched off, it says so, and a press opens nothing.
            win.translation_running = true
            verify(!picker.accepts_input)
            compare(A11yProbe.description(box), picker.value_text + "（不可用）")
            A11yProbe.press(box)
            compare(win.voice_picker_open, false)
            Lang.select_language("en")
            compare(A11yProbe.description(box), picker.value_text + " (unavailable)")
            win.translation_running = false
            compare(A11yProbe.description(box), picker.value_text)
        }

        function test_grab_in_both_schemes_and_languages() {
            win.service_index = 1
            win.qwen_voice_index = 1
            for (const scheme of ["light", "dark"]) {
                Theme.dark = scheme === "dark"
                for (const language of ["zh", "en"]) {
                    verify(Lang.select_language(language === "en" ? "en" : ""))
                    picker.focus_voice_select()
                    let saved = false
                    host.keys.grabToImage(result => saved = result.saveToFile(
                        "voice-select-" + scheme + "-" + language + ".png"))
                    tryVerify(() => saved)
                }
            }
        }
    }
}
