import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The voice section of the audio devices page on the real root: the notice
// under the buttons, the state while translating, Tab through the voice
// rows' lists, the two management buttons and the page's own scroll bar.
Item {
    id: scene
    width: 1000
    height: 700

    TestCase {
        name: "VoiceSettingsSection"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        Component {
            id: page_component
            AudioDevicesPage {
                width: 700
                height: 3000
            }
        }

        property var win: null
        property var seen: []

        function init() {
            scene.width = 1000
            scene.height = 700
            seen = []
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.qwen_voice_labels = ["Cherry", "Ethan", "Serena"]
            win.doubao_voice_labels = ["实时克隆输入声音", "女声 · VV", "男声 · 京腔侃爷"]
            win.settings_page = 1
            win.settings_open = true
            wait(0)
        }

        function cleanup() {
            Lang.select_language("")
            Theme.dark = false
            Platform.is_windows = false
        }

        function page() {
            return findChild(win, "AudioDevicesPage")
        }
        function part(name) {
            return findChild(page(), name)
        }
        function key_element(row) {
            return findChild(part(row), "key_element")
        }
        function scroll_to_end() {
            const viewport = part("audio_devices_viewport")
            viewport.contentY = viewport.contentHeight - viewport.height
            wait(0)
        }
        function doubao_button() {
            return findChild(part("doubao_voice_button_slot"), "ManageDoubaoVoicesButton")
        }
        // The page's stop before the voice rows, where Shift+Tab out of the
        // first row goes.
        function before_rows() {
            const stop = part("voice_picker").nextItemInFocusChain(false)
            verify(stop !== close_button(), "the rows are not the page's first stop")
            return stop
        }

        function close_button() {
            return findChild(win, "close_button")
        }

        function test_notice_data() {
            return [
                { tag: "nothing to say", running: false, message: "", shown: false },
                { tag: "save failure", running: false, message: "音色设置保存失败，请重试", shown: true,
                  text: "Couldn't save the voice setting; try again", red: true },
                { tag: "any other message", running: false, message: "音色不存在", shown: true,
                  text: "The saved voice is unavailable; choose another voice", red: true },
                { tag: "translating", running: true, message: "", shown: true,
                  text: "Stop translation before changing voices", red: false },
                { tag: "translating over a failure", running: true, message: "音色设置保存失败，请重试",
                  shown: true, text: "Stop translation before changing voices", red: false },
                // The refusal stays set after the translation stops.
                { tag: "refusal after stopping", running: false, message: "翻译中不能更改音色，请先停止翻译",
                  shown: true, text: "Stop translation before changing voices", red: false },
            ]
        }
        function test_notice(data) {
            Lang.select_language("en")
            win.translation_running = data.running
            win.voice_settings_message = data.message
            const notice = part("voice_notice")
            compare(notice !== null, data.shown)
            if (!data.shown)
                return
            compare(notice.text, data.text)
            for (const dark of [false, true]) {
                Theme.dark = dark
                compare(String(notice.color), data.red ? (dark ? "#f06363" : "#dc2626")
                                                       : (dark ? "#a1a1a1" : "#6b6b6b"))
            }
            compare(notice.textFormat, Text.PlainText)
        }

        function test_notice_in_chinese_and_gone_when_cleared() {
            win.voice_settings_message = "音色设置保存失败，请重试"
            compare(part("voice_notice").text, "音色设置保存失败，请重试")
            win.voice_settings_message = "x"
            compare(part("voice_notice").text, "已保存的音色不可用，请重新选择")
            win.voice_settings_message = ""
            tryVerify(() => !part("voice_notice"))
        }

        function test_unavailable_voice_in_english() {
            Lang.select_language("en")
            win.qwen_voice_index = -1
            compare(findChild(part("qwen_row"), "value").text, "The saved voice is unavailable; choose another voice")
        }

        function test_translating_turns_the_controls_off() {
            win.doubao_voice_pages_allowed = true
            win.translation_running = true
            verify(!part("qwen_row").accepts_input && !part("doubao_row").accepts_input)
            const manage = part("manage_qwen_voices")
            verify(!manage.enabled)
            compare(manage.opacity, 0.5)
            compare(doubao_button().opacity, 0.45)
            scroll_to_end()
            mouseClick(manage)
            mouseClick(doubao_button())
            verify(A11yProbe.press(manage))
            verify(A11yProbe.press(doubao_button()))
            compare(win.bridge.calls_of("open_voice_manager").length, 0)
            verify(!win.voice_manager_open)
            win.translation_running = false
            verify(manage.enabled)
            compare(manage.opacity, 1)
        }

        function test_pressing_a_row_twice_opens_then_closes_its_list() {
            scroll_to_end()
            const box = findChild(part("qwen_row"), "box")
            mouseClick(box)
            compare(win.voice_picker_target, 1)
            verify(win.voice_picker_open)
            wait(0)
            // The list's anchor area lies over the row now.
            mouseClick(box)
            verify(!win.voice_picker_open)
            compare(win.voice_picker_target, 1)
        }

        // Tab in the open list of each row: the list closes and the focus
        // goes on as from the row.
        function test_tab_in_a_row_list_data() {
            return [
                { tag: "qwen, Tab", target: 1, backtab: false, to: "doubao" },
                { tag: "qwen, Shift+Tab", target: 1, backtab: true, to: "before" },
                { tag: "doubao, Tab", target: 2, backtab: false, to: "manage" },
                { tag: "doubao, Shift+Tab", target: 2, backtab: true, to: "qwen" },
            ]
        }
        function test_tab_in_a_row_list(data) {
            scroll_to_end()
            mouseClick(findChild(part(data.target === 1 ? "qwen_row" : "doubao_row"), "box"))
            tryVerify(() => findChild(win, "voice_picker_key_scope").activeFocus)
            const before = win.tab_focus_request
            const asked = win.voice_row_focus_request
            keyClick(data.backtab ? Qt.Key_Backtab : Qt.Key_Tab)
            verify(!win.voice_picker_open)
            compare(win.tab_focus_request, before + 1)
            // The list asks the page's rows, from its own row, in the
            // direction of the key.
            compare([win.voice_row_focus_request, win.voice_row_focus_target, win.voice_row_first],
                    [asked + 1, data.target, data.backtab])
            wait(0)
            const focused = { "doubao": key_element("doubao_row"), "qwen": key_element("qwen_row"),
                              "manage": part("manage_qwen_voices"), "before": before_rows() }
            verify(focused[data.to].activeFocus, data.to)
        }

        SignalSpy {
            id: passed_on
            signalName: "focus_passed_on"
        }

        // The page's start-up: both rows report where they are, requests
        // standing when it is built move no focus, the scroll flag holds at
        // once; after it each change of a request runs its handler once.
        function test_start_up_steps_in_order() {
            win.settings_open = false
            wait(0)
            win.qwen_voice_anchor = Qt.rect(0, 0, 0, 0)
            win.doubao_voice_anchor = Qt.rect(0, 0, 0, 0)
            win.voice_row_focus_target = 1
            win.voice_row_first = false
            win.voice_row_focus_request = 5
            win.voice_manage_focus_request = 3
            // The return-focus condition holds from the start.
            win.voice_manager_seen = true
            win.voice_provider_doubao = false
            win.settings_open = true
            wait(0)
            compare([win.qwen_voice_anchor.width, win.qwen_voice_anchor.height], [260, 38])
            compare([win.doubao_voice_anchor.width, win.doubao_voice_anchor.height], [260, 38])
            verify(win.doubao_voice_anchor.y > win.qwen_voice_anchor.y)
            verify(!key_element("doubao_row").activeFocus)
            verify(!part("manage_qwen_voices").activeFocus)
            const viewport = part("audio_devices_viewport")
            compare(page().scroll_bar_shown, page().content_height > viewport.height)
            win.voice_row_focus_request = 6
            verify(key_element("doubao_row").activeFocus)
            win.voice_manage_focus_request = 4
            verify(part("manage_qwen_voices").activeFocus)
        }

        // The picker's handler for a row's request: toward the first row
        // from the Doubao row's list, toward the second from the Qwen row's,
        // past either end passed on with the direction; no request or
        // another picker's target moves nothing.
        function test_row_focus_requests_data() {
            return [
                { tag: "request 0", target: 1, first: false, request: 0, to: "none", passed: [] },
                { tag: "doubao list, first row", target: 2, first: true, request: 1, to: "qwen", passed: [] },
                { tag: "qwen list, second row", target: 1, first: false, request: 1, to: "doubao", passed: [] },
                { tag: "doubao list, second row", target: 2, first: false, request: 1, to: "manage", passed: [false] },
                { tag: "qwen list, first row", target: 1, first: true, request: 1, to: "before", passed: [true] },
                { tag: "another picker's target", target: 0, first: false, request: 1, to: "none", passed: [] },
            ]
        }
        function test_row_focus_requests(data) {
            scroll_to_end()
            win.voice_row_focus_target = 1
            win.voice_row_focus_request = 7
            const picker = part("voice_picker")
            passed_on.target = picker
            passed_on.clear()
            part("voice_note").forceActiveFocus()
            const tab_before = win.tab_focus_request
            win.voice_row_focus_target = data.target
            win.voice_row_first = data.first
            win.voice_row_focus_request = data.request === 0 ? 0 : 7 + data.request
            wait(0)
            compare(passed_on.signalArguments.map(args => args[0]), data.passed)
            // The list counted the Tab already: passing on forward adds none.
            compare(win.tab_focus_request, tab_before)
            const focused = { "doubao": key_element("doubao_row"), "qwen": key_element("qwen_row"),
                              "manage": part("manage_qwen_voices"), "before": before_rows(),
                              "none": part("voice_note") }
            verify(focused[data.to].activeFocus, data.to)
        }

        function test_escape_gives_the_focus_back_to_the_row() {
            scroll_to_end()
            mouseClick(findChild(part("doubao_row"), "box"))
            tryVerify(() => findChild(win, "voice_picker_key_scope").activeFocus)
            // The window's follow-ups to the opening (the row noted as the
            // list's own) run before the next key, as they do for a user.
            wait(0)
            keyClick(Qt.Key_Escape)
            tryVerify(() => key_element("doubao_row").activeFocus)
        }

        function test_tab_from_the_doubao_row_after_its_list_closed() {
            // The row's list was used, so the window's kind stays 2.
            scroll_to_end()
            mouseClick(findChild(part("doubao_row"), "box"))
            win.voice_picker_open = false
            key_element("doubao_row").forceActiveFocus()
            const before = win.tab_focus_request
            const handed = win.qwen_voices_button_focus_counter
            keyClick(Qt.Key_Tab)
            compare(win.tab_focus_request, before + 1)
            compare(win.qwen_voices_button_focus_counter, handed + 1)
            wait(0)
            verify(part("manage_qwen_voices").activeFocus)
        }

        function test_manage_qwen_writes_before_its_call() {
            win.voice_provider_doubao = true
            win.voice_picker_target = 1
            win.voice_picker_open = true
            win.bridge.on_invoke = (name, args) => {
                if (name === "open_voice_manager")
                    seen.push([win.voice_picker_open, win.voice_provider_doubao, win.voice_manager_open, args[0]])
            }
            verify(A11yProbe.press(part("manage_qwen_voices")))
            compare(seen, [[false, false, true, false]])
        }

        function test_manage_qwen_keys_data() {
            return [
                { tag: "Tab, Doubao pages", allowed: true, key: Qt.Key_Tab, to: "doubao", serial: 1 },
                { tag: "Tab alone", allowed: false, key: Qt.Key_Tab, to: "settings", serial: 0 },
                { tag: "Shift+Tab", allowed: true, key: Qt.Key_Backtab, to: "doubao row", serial: 0 },
            ]
        }
        function test_manage_qwen_keys(data) {
            win.doubao_voice_pages_allowed = data.allowed
            part("manage_qwen_voices").forceActiveFocus()
            keyClick(data.key)
            compare(win.manage_doubao_focus_serial, data.serial)
            const focused = { "doubao": doubao_button(), "settings": close_button(),
                              "doubao row": key_element("doubao_row") }
            verify(focused[data.to].activeFocus, data.to)
        }

        function test_buttons_share_the_row() {
            scroll_to_end()
            const manage = part("manage_qwen_voices")
            const row = part("voice_manager_buttons")
            verify(!doubao_button())
            compare(manage.width, row.width)
            win.doubao_voice_pages_allowed = true
            const doubao = doubao_button()
            verify(doubao)
            tryCompare(manage, "width", (row.width - 12) / 2)
            compare(doubao.width, manage.width)
            compare(doubao.mapToItem(row, 0, 0).x, manage.width + 12)
            compare([manage.height, doubao.height], [36, 36])
        }

        function test_doubao_button_activation_data() {
            return [
                { tag: "click", how: "click" },
                { tag: "Space", how: Qt.Key_Space },
                { tag: "Return", how: Qt.Key_Return },
                { tag: "press action", how: "press" },
            ]
        }
        function test_doubao_button_activation(data) {
            win.doubao_voice_pages_allowed = true
            win.voice_picker_target = 2
            win.voice_picker_open = true
            // The program answers the Doubao request by closing the manager.
            win.bridge.on_invoke = (name, args) => {
                if (name !== "open_voice_manager")
                    return
                seen.push([win.voice_picker_open, win.voice_provider_doubao, win.voice_manager_open, args[0]])
                win.voice_manager_open = false
            }
            const button = doubao_button()
            if (data.how === "click") {
                win.voice_picker_open = false
                scroll_to_end()
                mouseClick(button)
            } else if (data.how === "press") {
                verify(A11yProbe.press(button))
            } else {
                button.forceActiveFocus()
                keyClick(data.how)
            }
            compare(seen, [[false, true, true, true]])
            verify(!win.voice_manager_open)
            verify(win.voice_provider_doubao)
            verify(!win.voice_picker_open)
            compare(A11yProbe.name(button), "管理豆包克隆音色")
        }

        function test_doubao_button_keys_data() {
            return [
                { tag: "Tab", key: Qt.Key_Tab, to: "settings" },
                { tag: "Shift+Tab", key: Qt.Key_Backtab, to: "qwen" },
            ]
        }
        function test_doubao_button_keys(data) {
            win.doubao_voice_pages_allowed = true
            doubao_button().forceActiveFocus()
            keyClick(data.key)
            verify((data.to === "qwen" ? part("manage_qwen_voices") : close_button()).activeFocus)
        }

        function test_doubao_button_takes_the_focus_serial_only_while_enabled() {
            win.doubao_voice_pages_allowed = true
            const button = doubao_button()
            close_button().forceActiveFocus()
            win.translation_running = true
            win.manage_doubao_focus_serial = 1
            verify(!button.activeFocus)
            win.translation_running = false
            verify(!button.activeFocus)
            win.manage_doubao_focus_serial = 2
            verify(button.activeFocus)
        }

        function test_doubao_button_focused_when_the_manager_closes() {
            win.doubao_voice_pages_allowed = true
            win.voice_provider_doubao = true
            const button = doubao_button()
            close_button().forceActiveFocus()
            // Not before the manager has been open once.
            win.voice_manager_open = true
            verify(!button.activeFocus)
            tryVerify(() => win.voice_manager_seen)
            win.voice_manager_open = false
            tryVerify(() => button.activeFocus)
            // Opening it does not move the focus.
            close_button().forceActiveFocus()
            win.voice_manager_open = true
            wait(0)
            verify(!button.activeFocus)
        }

        function test_doubao_button_label_follows_the_language() {
            win.doubao_voice_pages_allowed = true
            Lang.select_language("en")
            compare(doubao_button().text, "Manage Doubao cloned voices")
        }

        function test_page_scroll_bar_data() {
            return [
                { tag: "overflowing", windows: true, height: 700, bar: true },
                { tag: "elsewhere", windows: false, height: 700, bar: false },
            ]
        }
        // The settings panel is never tall enough for the whole page; a
        // page of its own shows it all.
        function test_no_page_scroll_bar_with_all_in_view() {
            Platform.is_windows = true
            const tall = createTemporaryObject(page_component, win, { win: win })
            verify(!tall.content_overflows)
            verify(!findChild(tall, "scroll_bar_slot").active)
            tall.height = 300
            verify(findChild(tall, "scroll_bar_slot").active)
        }

        function test_page_scroll_bar(data) {
            Platform.is_windows = data.windows
            scene.height = data.height
            const bar_slot = part("scroll_bar_slot")
            tryCompare(bar_slot, "active", data.bar)
            if (!data.bar)
                return
            const viewport = part("audio_devices_viewport")
            const bar = bar_slot.item
            compare(bar.x, viewport.width - 15)
            bar.scroll_to(-100)
            compare(viewport.contentY - viewport.originY, 100)
            viewport.contentY = viewport.originY + 40
            compare(bar.value, -40)
        }
    }
}
