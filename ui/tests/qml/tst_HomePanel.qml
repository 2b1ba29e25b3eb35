import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The home panel on the real root, as the window shows it: its optional
// pieces by the window's state, the column and card geometry, the chips of
// the setup card, the reported rectangles, the coach's scrolling and the
// classic scroll bar.
Item {
    id: scene
    width: 1252
    height: 880

    TestCase {
        name: "HomePanel"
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
            scene.width = 1252
            scene.height = 880
            win = createTemporaryObject(root_component, scene)
            win.is_windows = true
            tryCompare(Platform, "is_windows", true)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
            Platform.is_windows = false
        }

        function panel() {
            polish.settle(this, scene)
            const page = findChild(findChild(win, "MainView").item, "MeetingTranslationPage")
            const slot = findChild(page, "home_panel_slot")
            return slot ? slot.item : null
        }

        function part(name) {
            return findChild(panel(), name)
        }

        function set_all(writes) {
            for (const name in writes)
                win[name] = writes[name]
        }

        function rect_of(item) {
            const corner = item.mapToItem(null, 0, 0)
            return Qt.rect(corner.x, corner.y, item.width, 32)
        }

        function compare_rect(actual, expected) {
            compare(actual.x, expected.x)
            compare(actual.y, expected.y)
            compare(actual.width, expected.width)
            compare(actual.height, expected.height)
        }

        // Every optional piece, by the name of its place.
        readonly property var optional_parts: ["failure_notice_slot", "check_audio_slot", "setup_tips_slot",
            "hifi_recommendation_slot", "headphones_badge_slot", "set_key_slot", "install_slot", "billing_section",
            "own_api_section", "estimate_section", "venue_mode_slot", "voice_notice_slot", "example_link_cell",
            "meeting_speaker_slot", "output_device_slot", "incoming_audio_slot"]

        function test_optional_parts_data() {
            return [
                { tag: "meeting page, signed out", writes: {},
                  shown: ["setup_tips_slot", "headphones_badge_slot", "example_link_cell", "meeting_speaker_slot",
                          "incoming_audio_slot"],
                  setup: 211, meeting_app: 158 },
                { tag: "signed out, own keys: no billing, no key link", writes: { managed_access: false },
                  shown: ["setup_tips_slot", "headphones_badge_slot", "example_link_cell", "meeting_speaker_slot",
                          "incoming_audio_slot"],
                  setup: 211, meeting_app: 158 },
                { tag: "venue page", page: 2, writes: { virtual_devices_missing: true, hifi_cable_missing: true },
                  shown: ["venue_mode_slot", "output_device_slot"], setup: 211, meeting_app: 106 },
                { tag: "managed", writes: { signed_in: true },
                  shown: ["setup_tips_slot", "headphones_badge_slot", "billing_section", "estimate_section",
                          "example_link_cell", "meeting_speaker_slot", "incoming_audio_slot"],
                  setup: 315, meeting_app: 158 },
                { tag: "own keys, none stored", writes: { signed_in: true, managed_access: false },
                  shown: ["setup_tips_slot", "headphones_badge_slot", "set_key_slot", "billing_section",
                          "own_api_section", "example_link_cell", "meeting_speaker_slot", "incoming_audio_slot"],
                  setup: 315, meeting_app: 158 },
                { tag: "own keys, key stored",
                  writes: { signed_in: true, managed_access: false, personal_key_configured: true,
                            api_key_rows: [true, false, false, false] },
                  shown: ["setup_tips_slot", "headphones_badge_slot", "billing_section", "example_link_cell",
                          "meeting_speaker_slot", "incoming_audio_slot"],
                  setup: 263, meeting_app: 158 },
                { tag: "venue, Qwen workspace to fix", page: 2,
                  writes: { signed_in: true, managed_access: false, venue_key_ready: true, venue_provider_index: 3,
                            workspace_id_status: 1, api_key_rows: [false, false, false, true] },
                  shown: ["set_key_slot", "billing_section", "venue_mode_slot", "output_device_slot"],
                  setup: 263, meeting_app: 106 },
                { tag: "venue, Qwen workspace fine", page: 2,
                  writes: { signed_in: true, managed_access: false, venue_key_ready: true, venue_provider_index: 3,
                            workspace_id_status: 0, api_key_rows: [false, false, false, true] },
                  shown: ["billing_section", "venue_mode_slot", "output_device_slot"], setup: 263, meeting_app: 106 },
                { tag: "meeting failed", writes: { status_text: "配置错误", session_phase: 4 },
                  shown: ["failure_notice_slot", "setup_tips_slot", "headphones_badge_slot", "example_link_cell",
                          "meeting_speaker_slot", "incoming_audio_slot"],
                  setup: 211, meeting_app: 158 },
                { tag: "venue page ignores the meeting status", page: 2, writes: { status_text: "连接失败", session_phase: 4 },
                  shown: ["venue_mode_slot", "output_device_slot"], setup: 211, meeting_app: 106 },
                { tag: "venue failed", page: 2, writes: { venue_phase: 5 },
                  shown: ["failure_notice_slot", "venue_mode_slot", "output_device_slot"], setup: 211, meeting_app: 106 },
                { tag: "prompts", writes: { audio_setup_message: "x", hifi_cable_missing: true,
                                            virtual_devices_missing: true, voice_settings_message: "保存失败" },
                  shown: ["check_audio_slot", "setup_tips_slot", "hifi_recommendation_slot", "headphones_badge_slot",
                          "install_slot", "voice_notice_slot", "example_link_cell", "meeting_speaker_slot",
                          "incoming_audio_slot"],
                  setup: 211, meeting_app: 158 },
                // No device to name either: the meeting speaker row says why.
                { tag: "sound server down: nothing to install",
                  writes: { virtual_devices_missing: true, sound_server_down: true },
                  shown: ["setup_tips_slot", "headphones_badge_slot", "example_link_cell", "output_device_slot",
                          "incoming_audio_slot"],
                  setup: 211, meeting_app: 158 },
                { tag: "Hi-Fi Cable meeting bus in use",
                  writes: { hifi_cable_ready: true, listen_via_meeting_bus: true },
                  shown: ["setup_tips_slot", "headphones_badge_slot", "example_link_cell", "meeting_speaker_slot"],
                  setup: 211, meeting_app: 106 },
            ]
        }
        function test_optional_parts(data) {
            win.active_page = data.page || 0
            set_all(data.writes)
            for (const name of optional_parts)
                compare(part(name).visible, data.shown.includes(name), name)
            compare(part("failure_gap").visible, data.shown.includes("failure_notice_slot"))
            compare(part("setup_card").height, data.setup)
            compare(part("meeting_app_card").height, data.meeting_app)
            // Absent pieces take no room: the column is the sum of what shows.
            const column = part("content_column")
            let sum = 0
            for (let i = 0; i < column.children.length; ++i) {
                if (column.children[i].visible)
                    sum += column.children[i].height
            }
            compare(column.height, sum)
            compare(part("panel_view").contentHeight, sum + 44)
        }

        function test_column_geometry_data() {
            return [{ tag: "viewport 1000", viewport: 1000, x: 152, content: 696 },
                    { tag: "viewport 600", viewport: 600, x: 32, content: 536 }]
        }
        function test_column_geometry(data) {
            scene.width = 252 + data.viewport
            const view = part("panel_view")
            compare(view.width, data.viewport)
            const column = part("content_column")
            compare(column.x, data.x)
            compare(column.y, 32)
            compare(column.width, data.content)
            compare(part("card_rows").width, data.content - 2)
            compare(part("input_row").width, data.content - 2)
            compare(part("title_row").width, data.content)
            // The value cell of the input row: row − padding − spacing − icon,
            // caption and status cells.
            compare(part("input_value").width, data.content - 2 - 32 - 36 - 18 - 112 - 18)
            // Rows of 52, 52, 51 and 51 between 1 px dividers.
            compare(part("output_row").y, 53)
            compare(part("service_row").y, 106)
            compare(part("devices_row").y, 158)
        }

        function test_value_chips_start_left_of_their_cell_and_stop_at_its_end() {
            const cell = part("input_value")
            const chip = cell.chip
            compare(chip.x, -8)
            compare(chip.y, 10)
            verify(chip.width < cell.width + 8)
            compare(chip.width, chip.preferred_width)
            win.microphone_rows = ["关闭", "A very long microphone name that never fits in the row of the setup card at all"]
            win.microphone_index = 1
            compare(chip.width, cell.width + 8)
            // Outside the list: no text, the chevron's width.
            win.microphone_index = -1
            compare(chip.text, "")
            compare(chip.width, 40)
            // Named by its row's caption while it shows nothing.
            compare(A11yProbe.name(chip), "我的麦克风")
        }

        function test_service_chips_are_equally_wide() {
            win.managed_access = true
            win.node_label = "自动"
            win.selected_voice_label = "女声 · VV"
            const value = part("service_value")
            const route = part("route_chip")
            const voice = part("voice_chip")
            compare(route.width, (value.width - 6) / 2)
            compare(voice.width, route.width)
            compare(voice.x, route.width + 6)
            compare(route.y, 9.5)
            win.signed_in = true
            win.managed_access = false
            polish.settle(this, scene)
            compare(route.width, (value.width - 6) / 2)
            compare(voice.width, route.width)
            // The key link takes 80 + 12 of the value cell.
            verify(part("set_key_slot").visible)
            compare(part("set_key_slot").width, 80)
        }

        // English at the default width: the short route text stays whole
        // and the long voice label gets the rest, uncut.
        function test_service_chips_share_by_need_in_english() {
            Lang.select_language("en")
            win.ui_english = true
            win.managed_access = true
            win.node_label = "Auto · checking…"
            win.selected_voice_label = "Clone input voice in real time"
            polish.settle(this, scene)
            const value = part("service_value")
            const route = part("route_chip")
            const voice = part("voice_chip")
            verify(route.preferred_width + voice.preferred_width <= value.width - 6,
                   route.preferred_width + " + " + voice.preferred_width + " of " + (value.width - 6))
            compare(route.width, route.preferred_width)
            compare(voice.x, route.width + 6)
            compare(voice.width, value.width - 6 - route.width)
            verify(voice.width >= voice.preferred_width)
            compare(voice.text, "Clone input voice in real time")
            compare(A11yProbe.name(voice), "Voice · Clone input voice in real time")
        }

        function test_input_chip_names_the_muted_microphone() {
            const chip = part("input_value").chip
            compare(chip.text, "关闭")
            compare(chip.detail, "不翻译我说的话")
            compare(A11yProbe.role(chip), Accessible.Button)
            compare(A11yProbe.name(chip), "关闭 · 不翻译我说的话")
            compare(findChild(part("input_status"), "indicator").visible, false)
            Lang.select_language("en")
            compare(A11yProbe.name(chip), "Off · your speech won't be translated")
            win.microphone_rows = ["Off", "USB"]
            win.microphone_index = 1
            compare(chip.detail, "")
            compare(A11yProbe.name(chip), "USB")
            compare(findChild(part("input_status"), "indicator").visible, true)
            // The venue page never mutes.
            win.active_page = 2
            win.venue_input_devices = ["Mixer"]
            win.venue_input_device_index = 0
            compare(part("input_value").chip.detail, "")
        }

        function test_device_chips_open_the_picker_and_take_the_keys_back_data() {
            return [{ tag: "input", cell: "input_value", role: 1, inputs: true },
                    { tag: "output", cell: "output_value", role: 2, inputs: false }]
        }
        function test_device_chips_open_the_picker_and_take_the_keys_back(data) {
            const chip = part(data.cell).chip
            mouseClick(chip)
            compare(win.device_picker_open, true)
            compare(win.device_picker_role, data.role)
            compare(win.device_picker_inputs, data.inputs)
            compare(chip.expanded, true)
            compare(chip.activeFocus, false)
            // Closing the picker gives the keys back to the chip.
            win.device_picker_open = false
            compare(chip.expanded, false)
            tryCompare(chip, "activeFocus", true)
            // The pointer opened it: the ring waits for a key.
            compare(findChild(chip, "focus_ring").visible, false)
            keyClick(Qt.Key_F13)
            compare(findChild(chip, "focus_ring").visible, true)
            // Not while the settings window holds them.
            findChild(win, "content_key_scope").forceActiveFocus()
            mouseClick(chip)
            win.settings_open = true
            win.device_picker_open = false
            wait(0)
            compare(chip.activeFocus, false)
        }

        function test_route_chip() {
            let chip = part("route_chip")
            compare(chip.text, "线路：自动（登录后探测）")
            compare(chip.enabled, true)
            win.node_preference = 2
            mouseClick(chip)
            compare(win.node_menu_highlight, 2)
            compare(win.node_menu_open, true)
            compare(chip.expanded, true)
            mouseClick(chip)
            compare(win.node_menu_open, false)
            win.ui_english = true
            compare(chip.text, "Route: Singapore")
            // Either session running disables it; the meeting's shows on
            // the venue page, where the panel stays.
            win.venue_running = true
            compare(chip.enabled, false)
            verify(A11yProbe.press(chip))
            compare(win.node_menu_open, false)
            win.venue_running = false
            win.active_page = 2
            win.translation_running = true
            compare(part("route_chip").enabled, false)
            win.active_page = 0
            win.translation_running = false
            chip = part("route_chip")
            win.managed_access = false
            compare(chip.text, "Personal API · direct")
            compare(chip.enabled, false)
            win.ui_english = false
            compare(chip.text, "个人 API · 直连")
        }

        function test_voice_chip_data() {
            return [
                { tag: "Doubao", service: 0, enabled: true },
                { tag: "Gemini", service: 1, enabled: false },
                { tag: "OpenAI", service: 2, enabled: false },
                { tag: "Qwen", service: 3, enabled: true },
                { tag: "preparing", service: 0, writes: { meeting_start_state: 1 }, enabled: false, gone: true },
                { tag: "venue Qwen", page: 2, writes: { venue_provider_index: 3, venue_voices: ["Cherry"] },
                  enabled: true, target: 4 },
                { tag: "venue running", page: 2, writes: { venue_running: true }, enabled: false, gone: true },
            ]
        }
        function test_voice_chip(data) {
            win.active_page = data.page || 0
            win.service_index = data.service || 0
            set_all(data.writes || {})
            if (data.gone) {
                // A session is active: the panel itself is gone.
                compare(panel(), null)
                return
            }
            const chip = part("voice_chip")
            // After the page change's own closing of the popups.
            wait(0)
            win.language_picker_open = true
            win.service_menu_open = true
            compare(chip.enabled, data.enabled)
            compare(chip.text, "音色 · " + win.selected_voice_label)
            A11yProbe.press(chip)
            compare(win.voice_picker_open, data.enabled)
            compare(win.language_picker_open, !data.enabled)
            compare(win.service_menu_open, !data.enabled)
            if (!data.enabled)
                return
            compare(win.voice_picker_target, data.target || 3)
            compare(chip.expanded, true)
            // The picker opens (its keys) before the user closes it.
            wait(0)
            mouseClick(chip)
            compare(win.voice_picker_open, false)
            compare(chip.expanded, false)
            // The closed picker hands the keys back to the chip.
            tryCompare(chip, "activeFocus", true)
        }

        function test_incoming_row_splits_its_free_width() {
            win.hifi_cable_missing = true
            const chip_area = part("source_value")
            const button = part("install_hifi_slot")
            compare(part("HomePanelPart12").width, 694)
            compare(chip_area.width, 216)
            compare(button.width, 280)
            win.hifi_cable_missing = false
            polish.settle(this, scene)
            compare(button.visible, false)
            compare(chip_area.width, 508)
        }

        function test_chips_report_their_window_rectangles() {
            win.hifi_cable_missing = true
            win.signed_in = true
            compare_rect(win.microphone_chip_rect, rect_of(part("input_value").chip))
            compare_rect(win.speakers_chip_rect, rect_of(part("output_value").chip))
            compare_rect(win.incoming_audio_chip_rect, rect_of(part("source_value").chip))
            compare_rect(win.meeting_speaker_chip_rect, rect_of(part("MeetingSpeakerChip").chip))
            compare_rect(win.node_anchor, rect_of(part("route_chip")))
            compare_rect(win.voice_anchor_other, rect_of(part("voice_chip")))
            // A narrower window moves and narrows them; the reports follow.
            const x_before = win.node_anchor.x
            scene.width = 252 + 700
            polish.settle(this, scene)
            verify(win.node_anchor.x !== x_before)
            compare_rect(win.node_anchor, rect_of(part("route_chip")))
            compare_rect(win.voice_anchor_other, rect_of(part("voice_chip")))
            compare_rect(win.incoming_audio_chip_rect, rect_of(part("source_value").chip))
        }

        function test_install_link_owns_entry_four() {
            win.hifi_cable_missing = true
            const button = part("InstallHiFiButton")
            const corner = button.mapToItem(null, 0, 0)
            // Entry 3 is the recommendation's, shown with the cable missing.
            compare(win.audio_setup_entry_x.slice(0, 3).concat([win.audio_setup_entry_x[4]]), [0, 0, 0, corner.x])
            compare(win.audio_setup_entry_y.slice(0, 3).concat([win.audio_setup_entry_y[4]]), [0, 0, 0, corner.y])
            compare(win.audio_setup_entry_width.slice(0, 3).concat([win.audio_setup_entry_width[4]]), [0, 0, 0, button.width])
            compare(win.audio_setup_entry_height.slice(0, 3).concat([win.audio_setup_entry_height[4]]), [0, 0, 0, 51])
            compare(button.height, 51)
            compare(button.text, "安装 Hi-Fi")
            compare(A11yProbe.name(button), "安装 Hi-Fi")
            win.ui_english = true
            compare(A11yProbe.name(button), "Install Hi-Fi")
            mouseClick(button)
            compare(win.audio_setup_open, true)
            compare(win.audio_setup_step, 4)
            compare(win.audio_setup_cable_variant, 0)
        }

        function test_example_link() {
            const link = part("HomePanelButton")
            compare(link.width, 98)
            compare(link.height, 24)
            compare(link.text, "配置参考")
            const corner = link.mapToItem(null, 0, 0)
            compare(win.setup_example_anchor_x, corner.x)
            compare(win.setup_example_anchor_y, corner.y)
            compare(win.setup_example_anchor_width, 98)
            compare(win.setup_example_anchor_height, 24)
            win.ui_english = true
            Lang.select_language("en")
            polish.settle(this, scene)
            compare(link.width, 156)
            compare(link.text, "Configuration reference")
            compare(win.setup_example_anchor_width, 156)
            compare(win.setup_example_anchor_x, link.mapToItem(null, 0, 0).x)
            mouseClick(link)
            compare(win.meeting_app_example_open, true)
            // The venue page has no link, and its rectangle is cleared.
            win.active_page = 2
            tryCompare(win, "setup_example_anchor_width", 0)
            compare(win.setup_example_anchor_x, 0)
            compare(win.setup_example_anchor_y, 0)
            compare(win.setup_example_anchor_height, 0)
            compare(win.meeting_app_example_open, false)
        }

        function test_cards_report_their_rectangles_for_the_coach() {
            const card = part("meeting_app_card")
            let corner = card.mapToItem(null, 0, 0)
            compare_rect(win.coach_target_meeting_app, Qt.rect(corner.x, corner.y, 696, 158))
            const setup = part("setup_card")
            corner = setup.mapToItem(null, 0, 0)
            // The coach's first step explains the microphone and speaker rows.
            compare_rect(win.coach_target_devices, Qt.rect(corner.x, corner.y, 696, 106))
            // The incoming row going changes the height at once.
            win.hifi_cable_ready = true
            win.listen_via_meeting_bus = true
            compare(win.coach_target_meeting_app.height, 106)
            win.listen_via_meeting_bus = false
            compare(win.coach_target_meeting_app.height, 158)
            win.signed_in = true
            polish.settle(this, scene)
            corner = card.mapToItem(null, 0, 0)
            compare(win.coach_target_devices.height, 106)
            compare_rect(win.coach_target_meeting_app, Qt.rect(corner.x, corner.y, 696, 158))
        }

        // A short window: the panel scrolls.
        function short_panel() {
            scene.height = 500
            const view = part("panel_view")
            verify(view.contentHeight > view.height)
            tryCompare(part("scroll_bar_slot"), "active", true)
            return view
        }

        function test_coach_scrolls_the_panel() {
            const view = short_panel()
            const end = view.contentHeight - view.height
            view.contentY = 40
            win.coach_visible = true
            tryCompare(view, "contentY", 0)
            win.coach_step = 1
            tryCompare(view, "contentY", end)
            win.coach_step = 2
            tryCompare(view, "contentY", 0)
            // Steps of a hidden coach move nothing.
            win.coach_visible = false
            view.contentY = 40
            win.coach_step = 1
            wait(0)
            compare(view.contentY, 40)
        }

        function test_focus_request_goes_to_the_voice_chip_while_it_is_enabled() {
            const chip = part("voice_chip")
            win.picker_focus_request += 1
            tryCompare(chip, "activeFocus", true)
            findChild(win, "content_key_scope").forceActiveFocus()
            win.service_index = 1
            compare(chip.enabled, false)
            win.picker_focus_request += 1
            wait(0)
            compare(chip.activeFocus, false)
        }

        function test_classic_scroll_bar() {
            compare(part("scroll_bar_slot").active, false)
            compare(part("panel_view").width, 1000)
            compare(part("content_column").x, 152)
            const view = short_panel()
            const bar = part("HomePanelScrollBar")
            compare(bar.x, view.width - 15)
            compare(bar.height, view.height)
            compare(bar.maximum, view.contentHeight - view.height)
            // The content leaves the bar's strip free.
            compare(part("content_column").x, (1000 - 15 - 760) / 2 + 32)
            // Dragging the thumb to the end shows the column's foot.
            const track = findChild(bar, "track")
            mousePress(track, 7, 5)
            mouseMove(track, 7, bar.height)
            mouseRelease(track, 7, bar.height)
            compare(view.contentY, view.contentHeight - view.height)
            compare(bar.value, -bar.maximum)
            // Scrolling the view moves the thumb back.
            view.contentY = 0
            compare(bar.value, 0)
            scene.height = 880
            tryCompare(part("scroll_bar_slot"), "active", false)
            compare(part("panel_view").width, 1000)
        }

        function test_theme_colours() {
            const card = part("setup_card")
            verify(Qt.colorEqual(card.color, "#ffffff"))
            verify(Qt.colorEqual(card.border.color, "#e5e5e5"))
            verify(Qt.colorEqual(part("panel_subtitle").color, "#6b6b6b"))
            verify(Qt.colorEqual(part("devices_value").color, "#111111"))
            win.virtual_devices_missing = true
            verify(Qt.colorEqual(part("devices_value").color, "#6b6b6b"))
            Theme.dark = true
            verify(Qt.colorEqual(card.color, "#2a2a2a"))
            verify(Qt.colorEqual(card.border.color, "#363636"))
            verify(Qt.colorEqual(part("panel_title").color, "#ececec"))
            verify(Qt.colorEqual(part("devices_value").color, "#a1a1a1"))
            // The venue page keeps its direction primary.
            win.active_page = 2
            verify(Qt.colorEqual(part("devices_value").color, "#ececec"))
        }

        function test_texts_data() {
            return [
                { tag: "zh", writes: {}, title: "准备好了就开始", devices: "双向虚拟声卡路由已就绪",
                  caption: "在会议软件（Zoom、腾讯会议等）的音频设置里选择" },
                { tag: "en", language: "en", writes: {}, title: "Ready when you are",
                  devices: "Two-way virtual device routes ready",
                  caption: "In your meeting app's audio settings (Zoom, Tencent Meeting, etc.), choose" },
                { tag: "devices missing", writes: { virtual_devices_missing: true }, title: "准备好了就开始",
                  devices: "内置音频组件尚未安装", caption: "安装内置音频组件，即可把译声送进会议" },
                { tag: "sound server down", writes: { virtual_devices_missing: true, sound_server_down: true },
                  title: "准备好了就开始", devices: "声音服务器未运行", caption: "声音服务器启动后，音频设备会自动重新连接" },
                { tag: "sound server down, en", language: "en",
                  writes: { virtual_devices_missing: true, sound_server_down: true }, title: "Ready when you are",
                  devices: "Sound server is not running",
                  caption: "Audio devices reconnect on their own once the sound server runs" },
                { tag: "sound server not responding",
                  writes: { sound_server_down: true, sound_server_not_responding: true },
                  title: "准备好了就开始", devices: "声音服务器无响应", caption: "声音服务器恢复响应后，音频设备会自动重新连接" },
                { tag: "sound server not responding, en", language: "en",
                  writes: { sound_server_down: true, sound_server_not_responding: true }, title: "Ready when you are",
                  devices: "Sound server not responding",
                  caption: "Audio devices reconnect on their own once the sound server answers again" },
                { tag: "venue", page: 2, writes: { venue_source_languages: ["中文"], venue_target_languages: ["English"] },
                  title: "准备好了就开始", devices: "中文 → English",
                  caption: "现场话筒或调音台接入采集设备，译声从所选扬声器播报" },
            ]
        }
        function test_texts(data) {
            if (data.language)
                Lang.select_language(data.language)
            win.active_page = data.page || 0
            set_all(data.writes)
            compare(part("panel_title").text, data.title)
            compare(part("devices_value").text, data.devices)
            compare(part("guide_caption").text, data.caption)
            compare(A11yProbe.name(part("devices_value")), data.devices)
        }

        function test_status_marks_data() {
            return [
                { tag: "nothing ready", writes: {}, input: null, marks: [false, true, true] },
                { tag: "all ready",
                  writes: { microphone_rows: ["关闭", "USB"], microphone_index: 1, speak_enabled: true,
                            playback_enabled: true },
                  input: true, marks: [true, true, true] },
                { tag: "devices missing, own keys", writes: { virtual_devices_missing: true, managed_access: false },
                  input: null, marks: [false, false, false] },
                { tag: "venue, nothing found", page: 2, writes: {}, input: false, marks: [false, true, false] },
                // A saved voice that is gone refuses the start: no tick beside it.
                { tag: "meeting, saved Qwen voice gone", writes: { service_index: 3, qwen_voice_index: -1 },
                  input: null, marks: [false, false, true], voice: "音色 · 已保存的音色不可用，请重新选择" },
                { tag: "meeting, another service", writes: { service_index: 1, qwen_voice_index: -1 },
                  input: null, marks: [false, true, true] },
                { tag: "venue, saved voice gone", page: 2, writes: { venue_provider_index: 3, venue_voice_index: -1 },
                  input: false, marks: [false, false, false], voice: "音色 · 已保存的音色不可用，请重新选择" },
            ]
        }
        function test_status_marks(data) {
            win.active_page = data.page || 0
            set_all(data.writes)
            function check_mark(name, ok) {
                compare(part(name).ok, ok, name)
                compare(findChild(part(name), "check").item !== null, ok, name)
                compare(findChild(part(name), "alert").item !== null, !ok, name)
            }
            // The muted microphone's mark is hidden, not drawn amber.
            compare(findChild(part("input_status"), "indicator").visible, data.input !== null)
            if (data.input !== null)
                check_mark("input_status", data.input)
            check_mark("output_status", data.marks[0])
            check_mark("service_status", data.marks[1])
            check_mark("devices_status", data.marks[2])
            if (data.voice)
                compare(part("voice_chip").text, data.voice)
        }
    }
}
