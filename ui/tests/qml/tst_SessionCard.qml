import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The session card on the real root: its button through every session
// state on both pages, its size, the status row, the device chips and the
// monitor button.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "SessionCard"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: RecordingBridge {}
            }
        }

        property var win: null

        Polish {
            id: polish
        }

        function init() {
            failOnWarning(/.*/)
            scene.width = 1280
            win = createTemporaryObject(root_component, scene)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function card() {
            polish.settle(this, scene)
            const page = findChild(findChild(win, "MainView").item, "MeetingTranslationPage")
            return findChild(page, "session_card")
        }

        function part(name) {
            return findChild(card(), name)
        }

        function set_all(writes) {
            for (const name in writes)
                win[name] = writes[name]
        }

        function calls() {
            return win.bridge.calls
        }

        function test_button_follows_the_session_data() {
            // Looks as the program numbers them (api::StartLook).
            const start = 0, ready = 1, cancel = 2, stop = 3, retry = 4, unavailable = 5, remedy = 6
            return [
                { tag: "no audio", writes: {}, label: "选择音频来源", icon: "play", variant: "primary", enabled: false },
                // The label and look are the program's: with its audio ready, the
                // account's offer; the look follows the session.
                { tag: "before the account is known",
                  writes: { audio_routes_ready: true, meeting_start_label: "登录后使用实时翻译" },
                  label: "登录后使用实时翻译", icon: "play", variant: "primary", enabled: true },
                { tag: "signed out", writes: { audio_routes_ready: true, meeting_start_label: "登录后开始翻译" },
                  label: "登录后开始翻译", icon: "play", variant: "primary", enabled: true },
                { tag: "no key", writes: { audio_routes_ready: true, managed_access: false,
                                           meeting_start_label: "配置个人密钥以开始", meeting_start_look: remedy },
                  label: "配置个人密钥以开始", icon: "play", variant: "primary", enabled: true },
                // A start the account cannot make now is not drawn as one.
                { tag: "too little balance", writes: { audio_routes_ready: true, signed_in: true,
                                                       meeting_start_label: "充值后开始翻译",
                                                       meeting_start_look: unavailable },
                  label: "充值后开始翻译", icon: "", variant: "secondary", enabled: true },
                { tag: "service not open", writes: { audio_routes_ready: true, signed_in: true,
                                                     meeting_start_label: "服务暂未开放", meeting_start_look: unavailable },
                  label: "服务暂未开放", icon: "", variant: "secondary", enabled: true },
                { tag: "ready", writes: { audio_routes_ready: true, signed_in: true, meeting_start_label: "▶   开始双向翻译",
                                          meeting_start_look: ready },
                  label: "▶   开始双向翻译", icon: "", variant: "primary", enabled: true },
                { tag: "preflight", writes: { meeting_start_state: 1, meeting_start_label: "取消", meeting_start_look: cancel },
                  label: "取消", icon: "close", variant: "secondary", enabled: true },
                { tag: "connecting", writes: { translation_running: true, status_text: "正在连接", session_phase: 1,
                                               meeting_start_state: 3, meeting_start_label: "取消", meeting_start_look: cancel },
                  label: "取消", icon: "close", variant: "secondary", enabled: true },
                { tag: "running", writes: { translation_running: true, meeting_start_state: 4,
                                            meeting_start_label: "停止", meeting_start_look: stop },
                  label: "停止", icon: "stop", variant: "dark", enabled: true },
                { tag: "failed without audio", writes: { status_text: "连接失败", session_phase: 4,
                                                         meeting_start_label: "重新开始", meeting_start_look: retry },
                  label: "重新开始", icon: "refresh", variant: "primary", enabled: false },
                { tag: "failed, ready", writes: { status_text: "配置错误", session_phase: 4, audio_routes_ready: true,
                                                  meeting_start_label: "重新开始", meeting_start_look: retry },
                  label: "重新开始", icon: "refresh", variant: "primary", enabled: true },
                { tag: "venue, no audio", page: 2, writes: { signed_in: true }, label: "选择音频来源", icon: "play",
                  variant: "primary", enabled: false },
                { tag: "venue ready", page: 2,
                  writes: { signed_in: true, venue_input_device_found: true, venue_outputs_valid: true,
                            venue_start_label: "开始口译" },
                  label: "开始口译", icon: "play", variant: "primary", enabled: true },
                { tag: "venue, key not allowed", page: 2,
                  writes: { signed_in: true, managed_access: false, venue_key_ready: true, venue_start_enabled: false,
                            venue_input_device_found: true, venue_outputs_valid: true, venue_start_label: "开始口译" },
                  label: "开始口译", icon: "play", variant: "primary", enabled: false },
                { tag: "venue, no venue key", page: 2,
                  writes: { signed_in: true, managed_access: false, venue_key_ready: false,
                            venue_input_device_found: true, venue_outputs_valid: true,
                            venue_start_label: "设置密钥以开始", venue_start_look: remedy },
                  label: "设置密钥以开始", icon: "play", variant: "primary", enabled: true },
                // A frozen or absent server: the button says so and is off,
                // on the meeting page and on the venue page whatever the key.
                { tag: "meeting, server not responding",
                  writes: { audio_routes_ready: true, signed_in: true, sound_server_down: true,
                            sound_server_not_responding: true, meeting_start_label: "声音服务器无响应" },
                  label: "声音服务器无响应", icon: "play", variant: "primary", enabled: false },
                { tag: "venue managed, server not responding", page: 2,
                  writes: { signed_in: true, managed_access: true, venue_input_device_found: true,
                            venue_outputs_valid: true, sound_server_down: true, sound_server_not_responding: true,
                            venue_start_label: "声音服务器无响应" },
                  label: "声音服务器无响应", icon: "play", variant: "primary", enabled: false },
                { tag: "venue without a key, server not running", page: 2,
                  writes: { signed_in: true, managed_access: false, venue_key_ready: false,
                            venue_input_device_found: true, venue_outputs_valid: true, sound_server_down: true,
                            venue_start_label: "声音服务器未运行" },
                  label: "声音服务器未运行", icon: "play", variant: "primary", enabled: false },
                { tag: "venue connecting", page: 2, writes: { venue_running: true, venue_phase: 1,
                                                              venue_start_label: "取消", venue_start_look: cancel },
                  label: "取消", icon: "close", variant: "secondary", enabled: true },
                { tag: "venue running", page: 2, writes: { venue_running: true, venue_phase: 2,
                                                           venue_start_label: "停止", venue_start_look: stop },
                  label: "停止", icon: "stop", variant: "dark", enabled: true },
                { tag: "venue failed", page: 2, writes: { venue_phase: 5, venue_input_device_found: true,
                                                          venue_outputs_valid: true, signed_in: true,
                                                          venue_start_label: "重新开始", venue_start_look: retry },
                  label: "重新开始", icon: "refresh", variant: "primary", enabled: true },
            ]
        }
        function test_button_follows_the_session(data) {
            win.active_page = data.page || 0
            set_all(data.writes)
            const button = part("session_button")
            compare(button.text, data.label)
            compare(button.icon, data.icon)
            compare(button.variant, data.variant)
            compare(button.enabled, data.enabled)
            compare(button.opacity, data.enabled ? 1 : 0.45)
            compare(button.height, 42)
            compare(button.radius, 21)
            compare(A11yProbe.role(button), Accessible.Button)
            compare(A11yProbe.name(button), data.label)
            // Drawn off is off for assistive clients and for the keys too.
            compare(A11yProbe.states(button).disabled, !data.enabled)
            if (!data.enabled) {
                const before = calls().length
                part("button_cell").forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Space)
                keyClick(Qt.Key_Return)
                compare(calls().length, before, "a key on the button that is off")
            }
        }

        function test_click_toggles_and_a_disabled_button_does_nothing() {
            win.audio_routes_ready = true
            const button = part("session_button")
            mouseClick(button)
            compare(calls(), ["start_translation()"])
            // As the program shows the start.
            win.translation_running = true
            mouseClick(button)
            compare(calls(), ["start_translation()", "stop_translation()"])
            win.translation_running = false
            win.audio_routes_ready = false
            calls().length = 0
            mouseClick(button)
            A11yProbe.press(button)
            compare(calls(), [])
            compare(win.translation_running, false)
        }

        function test_signed_out_venue_button_is_soft_disabled() {
            win.active_page = 2
            win.venue_input_device_found = true
            win.venue_outputs_valid = true
            const button = part("session_button")
            compare(button.enabled, false)
            compare(button.soft_disabled, true)
            compare(button.opacity, 1)
            verify(Qt.colorEqual(button.fill_color, "#0d111111"))
            verify(Qt.colorEqual(button.label_color, "#6b6b6b"))
            win.signed_in = true
            compare(button.enabled, true)
            verify(Qt.colorEqual(button.label_color, "#ffffff"))
        }

        function test_space_is_kept_when_the_button_turns_disabled() {
            win.audio_routes_ready = true
            const button = part("session_button")
            button.forceActiveFocus()
            verify(button.activeFocus)
            win.audio_routes_ready = false
            compare(button.enabled, false)
            verify(part("button_cell").activeFocus)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(calls(), [])
            // Enabled again: Space starts.
            win.audio_routes_ready = true
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(calls(), ["start_translation()"])
        }

        function test_card_size_data() {
            return [{ tag: "page 600", page_width: 600, card_width: 536 },
                    { tag: "page 900", page_width: 900, card_width: 760 },
                    { tag: "page 824", page_width: 824, card_width: 760 }]
        }
        function test_card_size(data) {
            scene.width = 252 + data.page_width
            const body = part("card_body")
            compare(card().width, data.page_width)
            compare(body.width, data.card_width)
            compare(body.x, (data.page_width - data.card_width) / 2)
            compare(body.height, 60)
            compare(part("status_row").y, 68)
            compare(card().height, 100.5)
            win.translation_running = true
            compare(card().height, 100)
            win.status_text = "正在连接"
            win.session_phase = 1
            compare(card().height, 100.5)
        }

        function test_narrow_row_keeps_the_button_and_monitor_and_shrinks_the_chips() {
            scene.width = 252 + 520
            const input = part("input_chip")
            const button = part("session_button")
            verify(input.width >= 110 && input.width < 210)
            const monitor = part("SessionCardPart").item
            compare(part("SessionCardPart").width, monitor.implicitWidth)
            compare(part("button_cell").width, button.width)
        }

        function test_hint_or_queue_text() {
            compare(part("SessionCardPart2") !== null, true)
            compare(part("SessionCardConditionalText"), null)
            win.translation_running = true
            win.playback_queue_text = "翻译待播音频：2 段"
            compare(part("SessionCardPart2"), null)
            const queue = part("SessionCardConditionalText")
            compare(queue.text, "翻译待播音频：2 段")
            win.status_text = "正在连接"
            win.session_phase = 1
            compare(part("SessionCardPart2") !== null, true)
            compare(part("SessionCardConditionalText"), null)
        }

        function test_venue_queue_text_is_fixed() {
            win.active_page = 2
            win.venue_running = true
            Lang.select_language("en")
            compare(part("SessionCardConditionalText").text, "Direct speech playback")
        }

        function test_hint_texts_and_caps() {
            Lang.select_language("en")
            const hint = part("SessionCardPart2")
            const first = findChild(hint, "first_cap")
            const second = findChild(hint, "second_cap")
            compare(first.text, "Ctrl")
            compare(second.text, "Enter")
            compare(first.height, 18.5)
            compare(first.children[0].font.pixelSize, 11)
            compare(first.width, first.children[0].implicitWidth + 14)
            compare(second.width, second.children[0].implicitWidth + 14)
            compare(findChild(hint, "hint_label").text, "Start / Stop")
            fuzzyCompare(hint.width, first.width + 4 + second.width + 4 + findChild(hint, "hint_label").implicitWidth, 0.5)
            Theme.dark = true
            verify(Qt.colorEqual(first.color, "#2a2a2a"))
            verify(Qt.colorEqual(first.border.color, "#363636"))
            Lang.select_language("")
            compare(findChild(part("SessionCardPart2"), "hint_label").text, "开始 / 停止")
        }

        function test_status_line_data() {
            return [
                { tag: "nothing", writes: {}, text: "请检查音频设备", notice: false },
                { tag: "both", writes: { speak_enabled: true, listen_enabled: true }, text: "一个服务，同时翻译我说与我听",
                  notice: false },
                { tag: "mine", writes: { speak_enabled: true }, text: "仅翻译我的语音", notice: false },
                { tag: "theirs", writes: { listen_enabled: true }, text: "仅翻译对方音频", notice: false },
                { tag: "notice", writes: { speak_enabled: true, notice_text: "<b>线路</b>忙" }, text: "<b>线路</b>忙",
                  notice: true },
                { tag: "venue", page: 2, writes: { notice_text: "x" }, text: "现场发言翻译为目标语言，通过所选扬声器播报",
                  notice: false },
                { tag: "venue notice", page: 2, writes: { venue_notice_text: "采集设备不可用" }, text: "采集设备不可用",
                  notice: true },
            ]
        }
        function test_status_line(data) {
            win.active_page = data.page || 0
            set_all(data.writes)
            const line = part("status_line")
            compare(line.text, data.text)
            compare(line.textFormat, Text.PlainText)
            verify(Qt.colorEqual(line.color, data.notice ? "#dc2626" : "#6b6b6b"))
            compare(A11yProbe.name(line), data.text)
        }

        function test_status_line_follows_the_language() {
            Lang.select_language("en")
            compare(part("status_line").text, "Check audio devices")
            win.speak_enabled = true
            win.listen_enabled = true
            compare(part("status_line").text, "One service translating both directions")
        }

        function test_chips_show_the_devices() {
            win.microphone_rows = ["关闭", "USB Microphone"]
            win.microphone_index = 1
            win.output_devices = ["系统默认", "<i>Desk</i> speakers"]
            win.output_index = 1
            win.mic_level = 0.6
            win.translation_running = true
            win.speak_enabled = true
            const input = part("input_chip")
            const output = part("output_chip")
            compare(input.label, "我的麦克风")
            compare(input.value, "USB Microphone")
            compare(input.muted, false)
            compare(input.level_active, true)
            compare(input.level, 0.6)
            compare(output.value, "<i>Desk</i> speakers")
            compare(findChild(output, "value_line").textFormat, Text.PlainText)
            win.playback_volume = 0
            compare(output.value, "<i>Desk</i> speakers · 静音")
            win.ui_english = true
            compare(output.value, "<i>Desk</i> speakers · Muted")
            win.microphone_index = 0
            compare(input.muted, true)
            win.microphone_index = 7
            compare(input.value, "")
            // Venue page: no suffix, the venue's devices.
            win.active_page = 2
            win.venue_output_devices = ["Hall"]
            win.venue_output_device_index = 0
            compare(part("output_chip").value, "Hall")
            compare(part("output_chip").label, "播报扬声器")
        }

        // The meter moves only with a stream that captures: its bars rest
        // while the stream is lost or the sound server is gone, on either page.
        function test_meter_rests_without_a_capturing_stream() {
            win.microphone_rows = ["关闭", "USB Microphone"]
            win.microphone_index = 1
            win.translation_running = true
            win.speak_enabled = true
            const input = part("input_chip")
            const meter = findChild(input, "meter_slot").item
            compare(input.level_active, true)
            compare(meter.live, true)
            win.speak_enabled = false
            compare(meter.live, false)
            win.speak_enabled = true
            win.sound_server_down = true
            compare(meter.live, false)
            win.sound_server_down = false
            win.active_page = 2
            win.venue_running = true
            win.venue_input_device_found = true
            compare(part("input_chip").level_active, true)
            win.sound_server_down = true
            compare(part("input_chip").level_active, false)
        }

        // At the narrowest window, in English, the chips share their room by
        // what their names need: a short speaker name leaves the microphone
        // its whole name.
        function test_chips_share_the_room_by_their_names() {
            Lang.select_language("en")
            win.ui_english = true
            scene.width = 980
            win.signed_in = true
            win.meeting_start_label = "Choose audio"
            win.microphone_rows = ["关闭", "Built-in Microphone"]
            win.microphone_index = 1
            win.output_devices = ["系统默认", "Speakers"]
            win.output_index = 1
            const input = part("input_chip")
            const output = part("output_chip")
            verify(input.width > output.width)
            for (const chip of [input, output]) {
                const value = findChild(chip, "value_line")
                verify(!value.truncated, chip.value + " at " + chip.width + ", needs " + value.implicitWidth)
            }
        }

        // One row while it holds the chips' names beside the Monitor and the
        // button; else the chips take the first row and the Monitor and the
        // button the second, and the card grows into the page's body rather
        // than over it. A name is cut only when its row has no room left.
        function test_chips_cut_names_only_without_room_data() {
            const built_in = "Built-in Audio Analog Stereo"
            const long_name = "Family 17h/19h HD Audio Controller Headphones + Line Out Analog Stereo"
            const both = ["input_chip", "output_chip"]
            return [
                { tag: "Chinese 1280", english: false, width: 1280, mic: built_in, speaker: built_in,
                  label: "开始双向翻译", look: 0, rows: 1, whole: both },
                { tag: "English 1100, short names", english: true, width: 1100, mic: "USB Audio Device",
                  speaker: "Speakers", label: "Stop translation", look: 5, rows: 1, whole: both },
                { tag: "English 1280, stop", english: true, width: 1280, mic: built_in, speaker: built_in,
                  label: "Stop translation", look: 5, rows: 2, whole: both },
                { tag: "English 980, top up", english: true, width: 980, mic: built_in, speaker: built_in,
                  label: "Top up to start translating", look: 5, rows: 2, whole: both },
                { tag: "English 980, sign in", english: true, width: 980, mic: built_in, speaker: built_in,
                  label: "Sign in to use live translation", look: 0, rows: 2, whole: both },
                { tag: "Chinese 980, sign in", english: false, width: 980, mic: built_in, speaker: built_in,
                  label: "登录后使用实时翻译", look: 0, rows: 2, whole: both },
                { tag: "English 980, the system default's name", english: true, width: 980, mic: built_in,
                  speaker: "System default · " + built_in, label: "Start two-way translation", look: 0, rows: 2,
                  whole: both },
                { tag: "venue, English 980", page: 2, english: true, width: 980, mic: built_in, speaker: built_in,
                  label: "Start interpreting", look: 0, rows: 2, whole: both },
                { tag: "a short speaker beside a long microphone", english: false, width: 1280, mic: long_name,
                  speaker: "Speakers", label: "开始双向翻译", look: 0, rows: 2, whole: ["output_chip"] },
                { tag: "a short microphone beside a long speaker", english: false, width: 1280,
                  mic: "Built-in Microphone", speaker: long_name, label: "开始双向翻译", look: 0, rows: 2,
                  whole: ["input_chip"] },
                { tag: "the system's microphone beside a long speaker, 1280", english: false, width: 1280,
                  mic: built_in, speaker: long_name, label: "开始双向翻译", look: 0, rows: 2, whole: ["input_chip"] },
                { tag: "the system's microphone beside a long speaker, English 980", english: true, width: 980,
                  mic: built_in, speaker: long_name, label: "Start two-way translation", look: 0, rows: 2,
                  whole: ["input_chip"] },
                { tag: "two long names, English 980", english: true, width: 980, mic: long_name, speaker: long_name,
                  label: "Stop translation", look: 5, rows: 2, whole: [] },
            ]
        }
        function test_chips_cut_names_only_without_room(data) {
            if (data.english)
                Lang.select_language("en")
            win.ui_english = data.english
            scene.width = data.width
            win.signed_in = true
            if (data.page === 2) {
                win.active_page = 2
                win.venue_input_devices = [data.mic]
                win.venue_input_device_index = 0
                win.venue_output_devices = [data.speaker]
                win.venue_output_device_index = 0
                win.venue_start_label = data.label
            } else {
                win.microphone_rows = ["关闭", data.mic]
                win.microphone_index = 1
                win.output_devices = ["系统默认", data.speaker]
                win.output_index = 1
                win.meeting_start_label = data.label
                win.meeting_start_look = data.look
            }
            const row = part("card_row")
            const button = part("button_cell")
            const body = part("card_body")
            compare(button.y, data.rows === 2 ? row.y + row.height + 8 : row.y)
            compare(button.x + button.width, body.width - 9)
            if (data.page !== 2)
                compare(part("SessionCardPart").y, button.y)
            compare(body.height, data.rows === 2 ? 110 : 60)
            compare(part("card_shadow").height, body.height)
            compare(part("status_row").y, body.height + 8)
            compare(card().height, body.height + 40.5)
            const page = findChild(findChild(win, "MainView").item, "MeetingTranslationPage")
            const page_body = findChild(page, "MeetingTranslationPagePart2")
            compare(page_body.y + page_body.height, card().y)
            verify(card().y + card().height <= page.height)

            const chips_fill_their_row = row.width === body.width - 18
                && part("input_chip").width + part("output_chip").width + row.spacing > row.width - 1
            for (const name of ["input_chip", "output_chip"]) {
                const chip = part(name)
                const value = findChild(chip, "value_line")
                verify(chip.width >= 110, name + " narrower than a chip's least width: " + chip.width)
                if (data.whole.indexOf(name) >= 0)
                    verify(!value.truncated, name + " cut at " + chip.width + ", needs " + value.implicitWidth)
                if (value.truncated)
                    verify(chips_fill_their_row, name + " cut at " + chip.width + " in a row of " + row.width)
            }
        }

        // A window that opens too narrow for the names opens with two rows
        // (and no loop between the card's height and its width).
        function test_a_window_opens_with_the_rows_its_names_need() {
            Lang.select_language("en")
            scene.width = 980
            const built_in = "Built-in Audio Analog Stereo"
            const root = createTemporaryObject(root_component, scene, {
                ui_english: true, microphone_rows: ["关闭", built_in], microphone_index: 1,
                output_devices: ["系统默认", built_in], output_index: 1 })
            win = root
            compare(part("card_body").height, 110)
            verify(!findChild(part("output_chip"), "value_line").truncated)
        }

        // Tab follows the reading order in either form: the chips, the
        // Monitor, then the button; Shift+Tab goes back the same way.
        function test_tab_follows_the_footer_in_reading_order_data() {
            return [{ tag: "one row", english: false, width: 1280, label: "开始双向翻译", rows: 1 },
                    { tag: "two rows", english: true, width: 980, label: "Sign in to use live translation", rows: 2 }]
        }
        function test_tab_follows_the_footer_in_reading_order(data) {
            if (data.english)
                Lang.select_language("en")
            win.ui_english = data.english
            scene.width = data.width
            win.audio_routes_ready = true
            win.microphone_rows = ["关闭", "Built-in Audio Analog Stereo"]
            win.microphone_index = 1
            win.output_devices = ["系统默认", "Built-in Audio Analog Stereo"]
            win.output_index = 1
            win.meeting_start_label = data.label
            compare(part("card_body").height, data.rows === 2 ? 110 : 60)
            const order = [part("input_chip"), part("output_chip"), part("SessionCardPart").item, part("session_button")]
            const before = (first, second) => {
                const a = first.mapToItem(null, 0, 0)
                const b = second.mapToItem(null, 0, 0)
                return b.y >= a.y + first.height || (Math.abs(b.y - a.y) < first.height && b.x > a.x)
            }
            order[0].forceActiveFocus()
            for (let i = 1; i < order.length; ++i) {
                keyClick(Qt.Key_Tab)
                verify(order[i].activeFocus, "Tab " + i + " missed " + order[i].objectName)
                verify(before(order[i - 1], order[i]), order[i].objectName + " is not after " + order[i - 1].objectName)
            }
            for (let i = order.length - 2; i >= 0; --i) {
                keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
                verify(order[i].activeFocus, "Shift+Tab missed " + order[i].objectName)
            }
        }

        // Names that fit only without the icon's room: a long label without
        // an icon (a start the account cannot make now) keeps one row.
        function test_a_label_without_an_icon_leaves_its_room_to_the_chips() {
            Lang.select_language("en")
            win.ui_english = true
            win.microphone_rows = ["关闭", "USB Audio Device"]
            win.microphone_index = 1
            win.output_devices = ["系统默认", "HDMI / DisplayPort"]
            win.output_index = 1
            win.meeting_start_label = "Top up to start translating"
            win.meeting_start_look = 0
            compare(part("card_body").height, 110)
            win.meeting_start_look = 5
            compare(part("card_body").height, 60)
            for (const name of ["input_chip", "output_chip"])
                verify(!findChild(part(name), "value_line").truncated, name)
        }

        function test_chips_are_disabled_while_the_venue_runs() {
            win.active_page = 2
            compare(part("input_chip").enabled, true)
            win.venue_running = true
            compare(part("input_chip").enabled, false)
            compare(part("output_chip").enabled, false)
            win.active_page = 0
            compare(part("input_chip").enabled, true)
        }

        function test_chip_clicks_open_the_picker() {
            if (typeof win.open_device_picker !== "function")
                skip("the window has no device picker function yet")
            mouseClick(part("input_chip"))
            compare(win.device_picker_open, true)
            compare(win.device_picker_role, 3)
            mouseClick(part("input_chip"))
            compare(win.device_picker_open, false)
            mouseClick(part("output_chip"))
            compare(win.device_picker_role, 4)
        }

        // The chip that opened the picker gets the keys back as it closes
        // (the window's layer owner), and only then.
        function test_focus_returns_to_the_chip_after_the_picker_closes() {
            const input = part("input_chip")
            const output = part("output_chip")
            output.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            compare(win.device_picker_role, 4)
            verify(!output.activeFocus)
            keyClick(Qt.Key_Escape)
            verify(!win.device_picker_open)
            tryVerify(() => output.activeFocus)
            // A picker the program closes under the settings gives nothing
            // back to the chip.
            input.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            win.settings_open = true
            wait(0)
            win.device_picker_open = false
            wait(0)
            verify(!input.activeFocus)
        }

        function test_chip_anchors_follow_a_resize() {
            const input = part("input_chip")
            let corner = input.mapToItem(null, 0, 0)
            compare(win.venue_input_chip_rect, Qt.rect(corner.x, corner.y, input.width, 40))
            scene.width = 252 + 600
            polish.settle(this, scene)
            corner = input.mapToItem(null, 0, 0)
            const output = part("output_chip")
            const out_corner = output.mapToItem(null, 0, 0)
            compare(win.venue_input_chip_rect, Qt.rect(corner.x, corner.y, input.width, 40))
            compare(win.venue_output_chip_rect, Qt.rect(out_corner.x, out_corner.y, output.width, 40))
            verify(out_corner.x < 252 + 600)
        }

        function test_monitor_closes_an_open_picker_and_is_absent_on_the_venue_page() {
            const monitor = part("SessionCardPart").item
            verify(monitor)
            // An open picker's backdrop takes the pointer, so the monitor
            // is reached by its press action here.
            win.device_picker_open = true
            verify(A11yProbe.press(monitor))
            compare(win.device_picker_open, false)
            compare(win.monitor_panel_open, true)
            const corner = monitor.mapToItem(null, 0, 0)
            compare(win.monitor_anchor, Qt.rect(corner.x, corner.y, monitor.width, 42))
            win.monitor_panel_open = false
            win.active_page = 2
            compare(part("SessionCardPart").item, null)
        }

        function test_card_colours_per_scheme() {
            const body = part("card_body")
            verify(Qt.colorEqual(body.color, "#ffffff"))
            verify(Qt.colorEqual(body.border.color, "#e5e5e5"))
            compare(body.radius, 22)
            Theme.dark = true
            verify(Qt.colorEqual(body.color, "#2a2a2a"))
            verify(Qt.colorEqual(body.border.color, "#363636"))
        }
    }
}
