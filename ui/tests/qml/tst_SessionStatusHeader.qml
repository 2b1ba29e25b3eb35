import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The session page's header on the real root: the state pill through the
// session states of both pages, the account and service buttons, and the
// row's layout.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "SessionStatusHeader"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: RecordingBridge {}
            }
        }

        // A second header in a scope that counts the keys travelling on,
        // placed where the test wants it.
        Component {
            id: scoped_header_component
            KeyScope {
                id: scope
                property alias header: scoped_header
                required property MainRoot root
                y: 600
                SessionStatusHeader {
                    id: scoped_header
                    win: scope.root
                    width: 900
                }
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

        function header() {
            polish.settle(this, scene)
            const page = findChild(findChild(win, "MainView").item, "MeetingTranslationPage")
            return findChild(page, "session_status_header")
        }

        function part(name) {
            return findChild(header(), name)
        }

        function set_all(writes) {
            for (const name in writes)
                win[name] = writes[name]
        }

        function calls() {
            return win.bridge.calls
        }

        function left_in_header(item) {
            return item.mapToItem(header(), 0, 0).x
        }

        // Pill

        function test_pill_follows_the_session_data() {
            return [
                { tag: "idle", writes: {}, tone: "idle", text: "未开始", label_x: 10, clock: false },
                // Connecting before the session counts as active.
                { tag: "connecting, not active", writes: { status_text: "正在连接", session_phase: 1 }, tone: "connecting",
                  text: "未开始", label_x: 28, clock: false },
                { tag: "English status text", writes: { status_text: "Connecting", translation_running: true },
                  tone: "live", text: "翻译中", label_x: 22, clock: false },
                { tag: "preflight", writes: { meeting_start_state: 1 }, tone: "connecting", text: "正在连接",
                  label_x: 28, clock: false },
                { tag: "running, connecting", writes: { translation_running: true, status_text: "正在连接", session_phase: 1 },
                  tone: "connecting", text: "正在连接", label_x: 28, clock: false },
                { tag: "running with clock", writes: { translation_running: true, session_clock_running: true },
                  tone: "live", text: "翻译中", label_x: 22, clock: true },
                { tag: "failed keeps a running clock",
                  writes: { translation_running: true, session_clock_running: true, status_text: "连接失败", session_phase: 4 },
                  tone: "danger", text: "连接失败", label_x: 22, clock: true },
                { tag: "configuration error, idle", writes: { status_text: "配置错误", session_phase: 4 }, tone: "danger",
                  text: "连接失败", label_x: 22, clock: false },
                { tag: "clock without a session", writes: { session_clock_running: true }, tone: "idle",
                  text: "未开始", label_x: 10, clock: false },
                { tag: "venue running", page: 2, writes: { venue_running: true, venue_phase: 2 }, tone: "live",
                  text: "口译中", label_x: 22, clock: true },
                { tag: "venue connecting", page: 2, writes: { venue_running: true, venue_phase: 1 },
                  tone: "connecting", text: "正在连接", label_x: 28, clock: false },
                { tag: "venue failed", page: 2, writes: { venue_phase: 5 }, tone: "danger", text: "连接失败",
                  label_x: 22, clock: false },
                { tag: "venue ignores the meeting",
                  page: 2, writes: { status_text: "连接失败", session_phase: 4, translation_running: true }, tone: "idle",
                  text: "未开始", label_x: 10, clock: false },
            ]
        }
        function test_pill_follows_the_session(data) {
            win.active_page = data.page || 0
            win.session_elapsed_text = "03:27"
            win.venue_elapsed_text = "01:02"
            set_all(data.writes)
            const pill = part("status_pill")
            const label = findChild(pill, "label")
            const clock = findChild(pill, "secondary")
            compare(pill.tone, data.tone)
            compare(label.text, data.text)
            compare(label.x, data.label_x)
            compare(clock.visible, data.clock)
            compare(clock.text, data.page === 2 ? "01:02" : "03:27")
            const marker = data.tone === "idle" ? 0 : data.tone === "connecting" ? 18 : 12
            compare(pill.width, label.implicitWidth + 20 + marker + (data.clock ? clock.implicitWidth + 6 : 0))
            compare(label.width, label.implicitWidth)
            compare(pill.height, 30)
            compare(pill.y, 3)
            compare(findChild(pill, "body").radius, 15)
            compare(A11yProbe.name(label), data.text)
            compare(A11yProbe.role(label), Accessible.StaticText)
        }

        function test_pill_texts_in_english_data() {
            return [{ tag: "idle", page: 0, writes: {}, text: "Idle" },
                    { tag: "connecting", page: 0, writes: { meeting_start_state: 1 }, text: "Connecting" },
                    { tag: "translating", page: 0, writes: { translation_running: true }, text: "Translating" },
                    { tag: "interpreting", page: 2, writes: { venue_running: true, venue_phase: 2 },
                      text: "Interpreting" },
                    { tag: "failed", page: 0, writes: { status_text: "连接失败", session_phase: 4 }, text: "Connection failed" }]
        }
        function test_pill_texts_in_english(data) {
            Lang.select_language("en")
            win.active_page = data.page
            set_all(data.writes)
            const label = findChild(part("status_pill"), "label")
            const clock = findChild(part("status_pill"), "secondary")
            compare(label.text, data.text)
            compare(part("status_pill").width, label.implicitWidth + 20 + (data.text === "Idle" ? 0
                : data.text === "Connecting" ? 18 : 12) + (clock.visible ? clock.implicitWidth + 6 : 0))
        }

        // Account button

        function test_account_button_width_and_text_data() {
            return [{ tag: "signed out", signed_in: false, name: "Lin Wei", shown: "登录", label: "登录" },
                    { tag: "signed in", signed_in: true, name: "Lin Wei", shown: "Lin Wei", label: "我的账号" },
                    { tag: "empty name", signed_in: true, name: "", shown: "", label: "我的账号" },
                    { tag: "long name", signed_in: true, name: "Lin Wei of the Northern Interpreting Collective",
                      shown: "Lin Wei of the Northern Interpreting Collective", label: "我的账号" },
                    { tag: "markup stays text", signed_in: true, name: "<b>Lin</b>", shown: "<b>Lin</b>",
                      label: "我的账号" }]
        }
        function test_account_button_width_and_text(data) {
            win.signed_in = data.signed_in
            win.account_name = data.name
            const button = part("account_button")
            const text = findChild(button, "account_text")
            compare(text.text, data.shown)
            compare(text.textFormat, Text.PlainText)
            const natural = text.implicitWidth
            compare(button.width, Math.min(natural + 26, 172))
            if (data.name === "")
                compare(button.width, 26)
            if (data.tag === "long name") {
                compare(button.width, 172)
                verify(text.truncated)
            }
            compare(A11yProbe.role(button), Accessible.Button)
            compare(A11yProbe.name(button), data.label)
            // The shown name is a text of its own; "登录" is the button's name already.
            compare(A11yProbe.role(text), data.signed_in && data.name !== "" ? Accessible.StaticText : 0)
            const body = findChild(button, "account_body")
            compare([body.y, body.height, body.radius], [3, 30, 15])
        }

        function test_account_button_look_per_state_data() {
            return [{ tag: "signed out, light", signed_in: false, dark: false, fill: "#ffffff", border: "#e5e5e5",
                      ink: "#111111" },
                    { tag: "signed out, dark", signed_in: false, dark: true, fill: "#2a2a2a", border: "#363636",
                      ink: "#ececec" },
                    { tag: "signed in, light", signed_in: true, dark: false, fill: "#1a2f6feb", border: "#00000000",
                      ink: "#2f6feb" },
                    { tag: "signed in, dark", signed_in: true, dark: true, fill: "#1a5a8cf0", border: "#00000000",
                      ink: "#5a8cf0" }]
        }
        function test_account_button_look_per_state(data) {
            Theme.dark = data.dark
            win.signed_in = data.signed_in
            const button = part("account_button")
            const body = findChild(button, "account_body")
            verify(Qt.colorEqual(body.color, data.fill))
            verify(Qt.colorEqual(body.border.color, data.border))
            verify(Qt.colorEqual(findChild(button, "account_text").color, data.ink))
        }

        function test_account_button_names_follow_the_language() {
            Lang.select_language("en")
            const button = part("account_button")
            compare(findChild(button, "account_text").text, "Sign in")
            compare(A11yProbe.name(button), "Sign in")
            const zh_free = button.width
            win.signed_in = true
            compare(A11yProbe.name(button), "My account")
            compare(findChild(button, "account_text").text, "未登录")
            verify(button.width !== zh_free)
        }

        function test_each_account_activation_calls_once_data() {
            return [{ tag: "signed in", signed_in: true, call: "sync_account()" },
                    { tag: "signed out", signed_in: false, call: "prepare_sign_in()" }]
        }
        function test_each_account_activation_calls_once(data) {
            win.signed_in = data.signed_in
            win.startup_complete = false
            const button = part("account_button")
            const activations = [() => mouseClick(button),
                                 () => verify(A11yProbe.press(button)),
                                 () => { button.forceActiveFocus(); keyClick(Qt.Key_Space) },
                                 () => { button.forceActiveFocus(); keyClick(Qt.Key_Return) }]
            for (const activate of activations) {
                win.settings_open = false
                win.sign_in_dialog_open = false
                calls().length = 0
                activate()
                compare(calls().filter(call => call === data.call).length, 1)
                verify(data.signed_in ? win.settings_open && win.settings_page === 3 : win.sign_in_dialog_open)
            }
        }

        // Service button

        function test_service_button_enabled_data() {
            return [{ tag: "signed in, idle", writes: { signed_in: true }, enabled: true },
                    { tag: "signed out", writes: {}, enabled: false },
                    { tag: "translating", writes: { signed_in: true, translation_running: true }, enabled: false },
                    { tag: "venue running", writes: { signed_in: true, venue_running: true }, enabled: false },
                    { tag: "venue page, meeting running", page: 2,
                      writes: { signed_in: true, translation_running: true }, enabled: false, extra: 42 },
                    { tag: "venue page, venue running", page: 2, writes: { signed_in: true, venue_running: true },
                      enabled: false, extra: 20 },
                    // A starting session takes the chevron away with its room,
                    // so the name is not cut.
                    { tag: "preflight", writes: { signed_in: true, meeting_start_state: 1 }, enabled: false,
                      extra: 20 }]
        }
        function test_service_button_enabled(data) {
            win.active_page = data.page || 0
            set_all(data.writes)
            const button = part("service_button")
            const name_width = findChild(win, "service_name_text").implicitWidth
            const width = name_width + (data.extra || (win.session_active ? 20 : 42))
            compare(button.width, width)
            compare(button.height, 36)
            compare(button.enabled, data.enabled)
            compare(button.opacity, 1)
            compare(button.text, win.current_service_name)
            compare(findChild(button, "chevron_slot").item !== null, data.enabled)
            const label = findChild(button, "label")
            compare(label.x, 10)
            compare(label.width, width - (data.enabled ? 38 : 10))
            compare(label.font.pixelSize, 16)
            compare(A11yProbe.name(button), win.current_service_name)
            calls().length = 0
            mouseClick(button)
            A11yProbe.press(button)
            compare(win.service_menu_open, false, "a disabled button opens nothing")
            if (!data.enabled)
                return
            verify(A11yProbe.press(button))
            compare(win.service_menu_open, true)
        }

        function test_service_button_toggles_the_menu_for_its_page_data() {
            return [{ tag: "meeting", page: 0, venue: false }, { tag: "venue", page: 2, venue: true }]
        }
        function test_service_button_toggles_the_menu_for_its_page(data) {
            win.signed_in = true
            win.active_page = data.page
            win.service_menu_on_venue = !data.venue
            win.service_menu_flag = true
            const button = part("service_button")
            mouseClick(button)
            compare(win.service_menu_open, true)
            compare(win.service_menu_on_venue, data.venue)
            compare(win.service_menu_flag, false)
            // The menu now covers the window; the screen reader's press toggles it back.
            verify(A11yProbe.press(button))
            compare(win.service_menu_open, false)
            win.service_menu_flag = true
            verify(A11yProbe.press(button))
            compare(win.service_menu_open, true)
            compare(win.service_menu_on_venue, data.venue)
            compare(win.service_menu_flag, false)
        }

        function test_service_keys_are_consumed_even_when_disabled() {
            win.signed_in = true
            const scope = createTemporaryObject(scoped_header_component, win, { root: win })
            polish.settle(this, scene)
            const button = findChild(scope.header, "service_button")
            button.forceActiveFocus()
            win.translation_running = true
            compare(button.enabled, false)
            verify(findChild(scope.header, "service_cell").activeFocus)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(win.service_menu_open, false)
            compare(scope.keys_seen, 0)
            keyClick(Qt.Key_A)
            compare(scope.keys_seen, 1)
            // Enabled again: Space opens the menu, and is consumed.
            win.translation_running = false
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(win.service_menu_open, true)
            compare(scope.keys_seen, 1)
        }

        function test_service_anchor_follows_moves_and_the_name() {
            win.signed_in = true
            const button = part("service_button")
            compare(win.popup_anchor_rect, Qt.rect(252 + 12, 8, button.width, 36))
            win.service_index = 2
            polish.settle(this, scene)
            compare(win.popup_anchor_rect, Qt.rect(252 + 12, 8, button.width, 36))
            win.translation_running = true
            polish.settle(this, scene)
            compare(win.popup_anchor_rect.width, button.width)
            // A header that moves reports again.
            const scope = createTemporaryObject(scoped_header_component, win, { root: win })
            polish.settle(this, scene)
            compare(win.popup_anchor_rect.x, 12)
            compare(win.popup_anchor_rect.y, 608)
            scope.x = 40
            scope.y = 620
            compare(win.popup_anchor_rect.x, 52)
            compare(win.popup_anchor_rect.y, 628)
        }

        // Layout

        function test_row_places_every_cell_data() {
            return [{ tag: "zh, signed out", english: false, signed_in: false },
                    { tag: "en, signed in, running", english: true, signed_in: true, running: true }]
        }
        function test_row_places_every_cell(data) {
            if (data.english)
                Lang.select_language("en")
            win.signed_in = data.signed_in
            win.account_name = "Lin Wei"
            win.translation_running = data.running === true
            win.session_clock_running = data.running === true
            const bar = part("language_bar_slot").item
            const service = part("service_cell")
            const account = part("account_button")
            const pill = part("status_pill")
            compare(header().height, 52)
            compare(header().width, 1280 - 252)
            compare(part("content_row").y, 8)
            compare(left_in_header(service), 12)
            // The row places its cells on whole pixels.
            fuzzyCompare(left_in_header(part("separator_cell")), 12 + service.width + 10, 1)
            fuzzyCompare(left_in_header(bar), 12 + service.width + 10 + 9 + 10, 1)
            compare(bar.width, win.source_language_button_width + 40 + win.target_language_button_width)
            fuzzyCompare(left_in_header(account) + account.width + 10, left_in_header(pill), 1)
            fuzzyCompare(left_in_header(pill) + pill.width, header().width - 16, 1)
            const line = part("separator")
            compare([line.x, line.y, line.width, line.height], [4, 8, 1, 20])
        }

        // At the window's minimum width, in English with the four chips and
        // a long name, the languages give way: the account button and the
        // pill keep their widths inside the header.
        function test_minimum_width_keeps_account_and_pill_inside_data() {
            return [{ tag: "idle, chips", chips: true, running: false },
                    { tag: "translating, chips", chips: true, running: true },
                    { tag: "translating, bar", chips: false, running: true }]
        }
        function test_minimum_width_keeps_account_and_pill_inside(data) {
            Lang.select_language("en")
            win.signed_in = true
            win.account_name = "Alexandra Konstantinopoulou"
            win.input_language_rows = ["Chinese (Simplified)", "English", "Japanese"]
            win.output_language_rows = ["Chinese (Simplified)", "English", "Japanese"]
            win.language_chip_rows = [0, 1, 2, 0]
            win.four_chip_layout = data.chips
            win.translation_running = data.running
            win.session_clock_running = data.running
            const account_width = part("account_button").implicitWidth
            const pill_width = part("status_pill").implicitWidth
            scene.width = 980
            const account = part("account_button")
            const pill = part("status_pill")
            compare(account.width, account_width)
            compare(pill.width, pill_width)
            verify(left_in_header(pill) + pill.width <= header().width - 16 + 1,
                   "pill ends at " + (left_in_header(pill) + pill.width) + " of " + header().width)
            verify(left_in_header(account) + account.width <= left_in_header(pill))
            // The languages are whole, on whichever row.
            if (data.chips) {
                verify(header().languages_overflow)
                compare(part("languages_cell").visible, false)
                for (let slot = 0; slot < 4; ++slot)
                    verify(part("direction_label_" + slot).visible)
            } else {
                const bar = part("language_bar_slot").item
                compare(bar.width, bar.implicitWidth)
            }
        }

        function test_narrow_header_clips_and_keeps_every_width() {
            win.signed_in = true
            const account_width = part("account_button").width
            const pill_width = part("status_pill").width
            scene.width = 252 + 220
            const row = part("content_row")
            verify(part("header_view").clip)
            compare(part("header_view").interactive, false)
            compare(part("account_button").width, account_width)
            compare(part("status_pill").width, pill_width)
            compare(part("free_space").width, 0)
            verify(left_in_header(part("status_pill")) + pill_width > header().width)
            // The bar, on the second row, gives way there.
            compare(header().height, 96)
            const bar = part("language_bar_slot").item
            compare(bar.width, header().width - 28)
            verify(bar.width < bar.implicitWidth)
        }

        // The second row holds the bar whole; the chips wrap onto a further
        // line where one row cannot hold all four.
        function test_languages_take_a_second_row_only_when_they_overflow_data() {
            return [{ tag: "chips, wide", chips: true, page: 0, page_width: 1500, height: 52 },
                    { tag: "chips, narrow", chips: true, page: 0, page_width: 700, height: 96 },
                    { tag: "chips, two lines", chips: true, page: 0, page_width: 480, height: 140 },
                    { tag: "bar, wide", chips: false, page: 0, page_width: 1000, height: 52 },
                    { tag: "bar, narrow", chips: false, page: 0, page_width: 420, height: 96 },
                    { tag: "venue with chip layout, wide", chips: true, page: 2, page_width: 1000, height: 52 },
                    { tag: "venue with chip layout, narrow", chips: true, page: 2, page_width: 420, height: 96 }]
        }
        function test_languages_take_a_second_row_only_when_they_overflow(data) {
            win.input_language_rows = ["中文", "English", "日本語"]
            win.output_language_rows = ["中文", "English", "日本語"]
            win.four_chip_layout = data.chips
            win.active_page = data.page
            scene.width = 252 + data.page_width
            compare(header().height, data.height)
            compare(part("direction_labels_slot").item !== null, data.chips && data.page === 0)
            compare(part("language_bar_slot").item !== null, !data.chips || data.page === 2)
            const page = findChild(findChild(win, "MainView").item, "MeetingTranslationPage")
            compare(findChild(page, "MeetingTranslationPagePart2").y, data.height)
        }

        // The shown texts under `item`: every Text whose ancestors up to the
        // header are all visible.
        function shown_texts(item, found) {
            if (!item.visible)
                return found
            if (item.truncated !== undefined && item.text !== undefined && item.text !== "")
                found.push(item)
            for (let i = 0; i < item.children.length; ++i)
                shown_texts(item.children[i], found)
            return found
        }

        // At the window's minimum width, in both languages, with the longest
        // service name (Doubao's, with the bar) or Qwen's four chips, long
        // languages and the account chip: every shown text is whole (not
        // elided, given its full width, inside the header), all four chips
        // are shown, and Tab focuses nothing hidden.
        function test_nothing_cut_at_980_data() {
            return [{ tag: "en, Doubao, bar", language: "en", service: 0, chips: false },
                    { tag: "en, Qwen, four chips", language: "en", service: 3, chips: true },
                    { tag: "zh, Doubao, bar", language: "", service: 0, chips: false },
                    { tag: "zh, Qwen, four chips", language: "", service: 3, chips: true }]
        }
        function test_nothing_cut_at_980(data) {
            Lang.select_language(data.language)
            win.signed_in = true
            win.service_index = data.service
            win.account_name = "Alexandra Konstantin"
            win.source_language_label = "português (Brasil)"
            win.target_language_label = "Bahasa Indonesia"
            const long_names = ["português (Brasil)", "Bahasa Indonesia", "Chinese (Traditional)"]
            win.input_language_rows = long_names
            win.output_language_rows = long_names
            win.language_chip_rows = [0, 1, 2, 0]
            win.four_chip_layout = data.chips
            scene.width = 980
            const bar = header()
            compare(win.current_service_name, data.service === 0 ? Tr.t("豆包同声传译", "Doubao Interpreter")
                                                                 : Tr.t("千问 Live", "Qwen Live"))
            const texts = shown_texts(bar, [])
            for (const text of texts) {
                const corner = text.mapToItem(bar, 0, 0)
                const what = "\"" + text.text + "\""
                compare(text.truncated, false, what + " elided")
                verify(text.width >= text.implicitWidth - 0.5, what + " narrowed to " + text.width)
                verify(corner.x >= 0 && corner.x + text.width <= bar.width, what + " at x " + corner.x)
                verify(corner.y >= 0 && corner.y + text.height <= bar.height, what + " at y " + corner.y)
            }
            // Service, account and pill; the four captions and values or the bar's two.
            verify(texts.length >= (data.chips ? 11 : 7), texts.length + " texts")
            if (data.chips) {
                for (let slot = 0; slot < 4; ++slot)
                    verify(part("direction_label_" + slot).visible, "chip " + slot + " left out")
            }
            verify(bar.height > 52, "the languages took the second row")
            compare(win.language_bar_second_row, !data.chips)
            // The focus walks only what is shown.
            part("service_button").forceActiveFocus()
            for (let press = 0; press < 12; ++press) {
                keyClick(Qt.Key_Tab)
                const item = scene.Window.activeFocusItem
                for (let step = item; step; step = step.parent)
                    verify(step.visible, "Tab focused the hidden " + item)
            }
        }

        // Tab follows what the eye reads: the service, then the languages
        // and the account on one row; the account before the languages once
        // they move to the second row.
        function test_tab_follows_the_visual_order_data() {
            return [{ tag: "one row", width: 1500, order: ["service", "languages", "account"] },
                    { tag: "two rows", width: 980, order: ["service", "account", "languages"] }]
        }
        function test_tab_follows_the_visual_order(data) {
            Lang.select_language("en")
            win.signed_in = true
            win.source_language_label = "português (Brasil)"
            win.target_language_label = "Bahasa Indonesia"
            scene.width = data.width
            const cells = { service: part("service_cell"), languages: part("language_bar_slot"),
                            account: part("account_button") }
            const cell_of = item => {
                for (const name in cells) {
                    for (let step = item; step; step = step.parent) {
                        if (step === cells[name])
                            return name
                    }
                }
                return ""
            }
            part("service_button").forceActiveFocus()
            const order = ["service"]
            for (let press = 0; press < 8; ++press) {
                keyClick(Qt.Key_Tab)
                const cell = cell_of(scene.Window.activeFocusItem)
                if (cell !== "" && order.indexOf(cell) < 0)
                    order.push(cell)
            }
            compare(order, data.order)
            // Shift+Tab as X11 sends it walks the same stops back.
            part("account_button").forceActiveFocus()
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            compare(cell_of(scene.Window.activeFocusItem), data.order[data.order.indexOf("account") - 1])
        }

        // The language list opens under its select on either row of the
        // header, and with it open a click on the other select switches
        // sides; a click on the emptied first row closes it.
        function test_language_list_follows_the_bar_to_its_row_data() {
            return [{ tag: "first row", width: 1280, second_row: false },
                    { tag: "second row", width: 980, second_row: true }]
        }
        function test_language_list_follows_the_bar_to_its_row(data) {
            Lang.select_language("en")
            win.signed_in = true
            win.source_language_label = "português (Brasil)"
            win.target_language_label = "Bahasa Indonesia"
            scene.width = data.width
            header()
            compare(win.language_bar_second_row, data.second_row)
            const selects = [part("source_select"), part("target_select")]
            mouseClick(selects[0])
            for (const side of [0, 1, 0]) {
                polish.settle(this, scene)
                verify(win.language_picker_open)
                compare(win.language_picker_side, side)
                const layer = findChild(win, "LanguageListPopup")
                const card = findChild(findChild(layer, "LanguagePickerPopover").item, "card")
                const corner = selects[side].mapToItem(null, 0, 0)
                fuzzyCompare(card.x, corner.x, 1)
                compare(card.y, corner.y + 42)
                // The layer covers the window: the click lands on its catcher.
                const other = selects[1 - side].mapToItem(null, selects[1 - side].width / 2, 18)
                mouseClick(findChild(layer, "click_catcher"), other.x, other.y)
            }
            if (data.second_row) {
                // Where the source select stood on the first row.
                mouseClick(findChild(findChild(win, "LanguageListPopup"), "click_catcher"),
                           win.service_pill_width + 293 + 4, 26)
                verify(!win.language_picker_open)
            }
        }

        function test_header_background_per_scheme() {
            compare(header().color, "#fafafa")
            compare(part("separator").color, "#e5e5e5")
            Theme.dark = true
            compare(header().color, "#1f1f1f")
            compare(part("separator").color, "#363636")
        }
    }
}
