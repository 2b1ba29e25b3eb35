import QtQuick
import QtTest
import Kelvra.Ui

// The root's derived values on the real root, without the C++ bridge.
TestCase {
    name: "RootBindings"

    Component {
        id: root_component
        MainRoot {}
    }

    // Translates by prefixing the language, so a test sees which text went
    // through it.
    QtObject {
        id: tagging_translator
        function translate(text, english) {
            return (english ? "en:" : "zh:") + text
        }
    }

    function cleanup() {
        Lang.select_language("")
        RuntimeText.enabled = false
        RuntimeText.english = false
        RuntimeText.backend = null
    }

    function make_root() {
        return createTemporaryObject(root_component, this)
    }

    // Both products hold different values; each selector shows the venue's
    // on page 2 and the meeting's on pages 0 and 1.
    function test_selectors_follow_the_page_data() {
        return [
            { tag: "page 0", page: 0, venue: false },
            { tag: "page 1", page: 1, venue: false },
            { tag: "page 2", page: 2, venue: true },
        ]
    }

    function test_selectors_follow_the_page(data) {
        const win = make_root()
        win.venue_provider_index = 3
        win.service_index = 1
        win.venue_input_device_index = 4
        win.microphone_index = 2
        win.venue_input_device_label = "venue mic"
        win.venue_input_level = 0.25
        win.mic_level = 0.75
        const venue_inputs = ["venue in"]
        win.venue_input_devices = venue_inputs
        win.venue_input_device_found = true
        win.venue_output_device_index = 5
        win.output_index = 1
        win.venue_output_device_label = "venue out"
        const venue_outputs = ["venue out"]
        win.venue_output_devices = venue_outputs
        win.venue_outputs_valid = true
        const venue_lines = ["venue line"]
        win.venue_caption_lines = venue_lines
        const meeting_lines = ["meeting line"]
        win.caption_times = meeting_lines
        win.venue_latest_caption = "venue caption"
        win.caption_update_text = "meeting caption"
        win.venue_elapsed_text = "01:00"
        win.session_elapsed_text = "02:00"
        win.venue_estimated_time = "5"
        win.meeting_estimated_time = "9"
        win.venue_notice_text = "venue notice"
        win.notice_text = "meeting notice"
        win.active_page = data.page

        const v = data.venue
        compare(win.current_service_index, v ? 3 : 1)
        compare(win.current_input_index, v ? 4 : 2)
        compare(win.current_input_label, v ? "venue mic" : "KelvraVirtualMic")
        compare(win.current_input_level, v ? 0.25 : 0.75)
        verify(win.current_input_rows === (v ? venue_inputs : win.microphone_rows))
        compare(win.input_active, v)
        compare(win.current_output_index, v ? 5 : 1)
        compare(win.current_output_label, v ? "venue out" : "KelvraMeetingBus")
        verify(win.current_output_rows === (v ? venue_outputs : win.output_devices))
        compare(win.output_active, v)
        verify(win.current_caption_lines === (v ? venue_lines : meeting_lines))
        compare(win.current_caption_text, v ? "venue caption" : "meeting caption")
        compare(win.elapsed_text, v ? "01:00" : "02:00")
        compare(win.estimated_time_text, v ? "5" : "9")
        compare(win.current_notice_text, v ? "venue notice" : "meeting notice")
        compare(win.microphone_off, false)
        compare(win.meeting_or_venue_page, data.page !== 1)
    }

    function test_session_state_by_phase_data() {
        return [
            { tag: "idle", phase: 0, connecting: false, failed: false },
            { tag: "connecting", phase: 1, connecting: true, failed: false },
            { tag: "running", phase: 2, connecting: false, failed: false },
            { tag: "stopped", phase: 3, connecting: false, failed: false },
            { tag: "failed", phase: 4, connecting: false, failed: true },
        ]
    }

    function test_session_state_by_phase(data) {
        const win = make_root()
        Lang.select_language("en")
        // The status words are only shown; the phase decides.
        win.status_text = data.connecting ? "连接失败" : "正在连接"
        win.session_phase = data.phase
        compare(win.session_connecting, data.connecting)
        compare(win.session_failed, data.failed)
        // The venue page goes by its phase alone.
        win.active_page = 2
        verify(!win.session_connecting)
        verify(!win.session_failed)
        win.venue_phase = 1
        verify(win.session_connecting)
        win.venue_phase = 5
        verify(win.session_failed)
    }

    function test_waiting_start_counts_as_active_and_connecting() {
        const win = make_root()
        verify(!win.session_active)
        win.meeting_start_state = 1
        verify(win.session_active)
        verify(win.session_connecting)
        verify(!win.translation_running)
        win.active_page = 2
        verify(!win.session_active)
        win.venue_running = true
        verify(win.session_active)
        verify(win.session_live)
        win.venue_phase = 1
        verify(!win.session_live)
    }

    function test_failed_meeting_keeps_its_caption_rows() {
        const win = make_root()
        const rows = win.caption_rows
        const none = win.visible_caption_rows
        verify(none !== rows)
        compare(none.count, 0)
        compare(none.row_type, "CaptionRows")
        win.translation_running = true
        verify(win.visible_caption_rows === rows)
        win.status_text = "连接失败"
        win.session_phase = 4
        win.translation_running = false
        verify(win.visible_caption_rows === rows)
        win.status_text = "已停止"
        win.session_phase = 3
        verify(win.visible_caption_rows === none)
    }

    function test_venue_captions_need_running_and_starting() {
        const win = make_root()
        const none = win.visible_caption_rows
        win.active_page = 2
        win.venue_running = true
        verify(win.visible_caption_rows === none)
        win.venue_starting = true
        verify(win.visible_caption_rows === win.venue_caption_rows)
        win.venue_running = false
        verify(win.visible_caption_rows === none)
    }

    function test_audio_ready_and_routes() {
        const win = make_root()
        verify(!win.audio_ready)
        win.is_windows = true
        win.listen_via_meeting_bus = true
        win.playback_enabled = true
        verify(win.audio_ready)
        win.hifi_cable_missing = true
        verify(!win.audio_ready)
        win.audio_routes_ready = true
        verify(win.audio_ready)

        // The Hi-Fi route is incomplete until the cable is ready and the
        // meeting bus carries the meeting audio; never on the venue page.
        win.hifi_cable_ready = false
        verify(win.hifi_route_incomplete)
        win.hifi_cable_ready = true
        verify(!win.hifi_route_incomplete)
        win.listen_via_meeting_bus = false
        verify(win.hifi_route_incomplete)
        win.active_page = 2
        verify(!win.hifi_route_incomplete)
        verify(!win.audio_ready)
        win.venue_input_device_found = true
        win.venue_outputs_valid = true
        verify(win.audio_ready)
    }

    function test_start_allowed() {
        const win = make_root()
        verify(win.start_allowed)
        win.managed_access = false
        verify(!win.start_allowed)
        win.personal_key_configured = true
        verify(win.start_allowed)
        win.active_page = 2
        verify(!win.start_allowed)
        win.venue_key_ready = true
        verify(win.start_allowed)
    }

    function test_microphone_off_on_the_meeting_pages_only() {
        const win = make_root()
        verify(win.microphone_off)
        win.active_page = 2
        verify(!win.microphone_off)
        win.active_page = 0
        win.microphone_index = 1
        verify(!win.microphone_off)
    }

    function test_translated_texts_follow_the_language() {
        const win = make_root()
        compare(win.input_section_title, "我的麦克风")
        compare(win.output_role_label, "对方说")
        compare(win.current_service_name, "豆包同声传译")
        compare(win.service_chip_text, "豆包同声传译")
        Lang.select_language("en")
        compare(win.input_section_title, "My microphone")
        compare(win.output_section_title, "My speakers")
        compare(win.input_role_label, "I speak")
        compare(win.output_role_label, "They speak")
        compare(win.service_chip_text, "Doubao Interpreter")
        // The direction labels and the interface flag's text never follow
        // the translation language.
        compare(win.source_language_label, "中文")
        compare(win.target_language_label, "English")
        compare(win.headphones_capture_label, "你的耳机 · 在 Kelvra 中采集会议应用")
        win.ui_english = true
        compare(win.headphones_capture_label, "Your headphones · capture meeting app in Kelvra")
        win.direction_index = 1
        compare(win.source_language_label, "English")
        compare(win.target_language_label, "中文")

        win.active_page = 2
        compare(win.input_section_title, "Capture device")
        compare(win.output_section_title, "Playback speaker")
        win.venue_multi_output = true
        compare(win.output_section_title, "Output 1 speaker")
        compare(win.input_role_label, "Input")
        compare(win.output_role_label, "Output")
    }

    function test_estimated_minutes_label() {
        const win = make_root()
        compare(win.estimated_minutes_label, "待选音频")
        win.speak_enabled = true
        compare(win.estimated_minutes_label, "待定")
        win.meeting_estimated_time = "12"
        compare(win.estimated_minutes_label, "12 分钟")
        Lang.select_language("en")
        compare(win.estimated_minutes_label, "12 min")
        // The venue page has no directions to choose.
        win.speak_enabled = false
        win.active_page = 2
        compare(win.estimated_minutes_label, "Pending")
    }

    function test_service_names_by_index() {
        const win = make_root()
        const names = ["豆包同声传译", "Gemini Live", "OpenAI Realtime", "千问 Live", "", ""]
        const indexes = [0, 1, 2, 3, 4, -1]
        for (let i = 0; i < indexes.length; ++i) {
            win.service_index = indexes[i]
            compare(win.current_service_name, names[i], "service " + indexes[i])
        }
    }

    function test_venue_language_labels() {
        const win = make_root()
        win.active_page = 2
        win.venue_source_languages = ["中文", "日本語"]
        win.venue_target_languages = ["English"]
        win.venue_source_language_index = 1
        compare(win.source_language_label, "日本語")
        compare(win.target_language_label, "English")
        win.venue_source_language_index = -1
        win.venue_target_language_index = -1
        compare(win.source_language_label, "")
        compare(win.target_language_label, "请选择目标语言")
        win.venue_target_language_index = 1
        compare(win.target_language_label, "")
    }

    function test_selected_voice_label() {
        const win = make_root()
        compare(win.selected_voice_label, "实时克隆输入声音")
        win.doubao_voice_index = -1
        compare(win.selected_voice_label, "已保存的音色不可用，请重新选择")
        win.service_index = 3
        win.qwen_voice_index = 1
        compare(win.selected_voice_label, "女声 · Serena · 温柔")
        win.qwen_voice_index = 7
        compare(win.selected_voice_label, "")
        for (const service of [1, 2]) {
            win.service_index = service
            compare(win.selected_voice_label, "服务默认音色")
        }
        win.active_page = 2
        compare(win.selected_voice_label, "")
        win.venue_voices = ["venue voice"]
        compare(win.selected_voice_label, "venue voice")
        win.venue_voice_index = -1
        Lang.select_language("en")
        compare(win.selected_voice_label, "The saved voice is unavailable; choose another voice")
    }

    function test_localized_mirrors() {
        const win = make_root()
        win.account_message = "账户"
        win.notice_text = "通知"
        win.sms_message = "短信"
        win.balance_detail_text = "明细"
        win.voice_settings_message = "音色"
        compare(win.account_message_localized, "账户")
        compare(win.notice_text_localized, "通知")
        compare(win.available_balance_localized, "余额待查询")

        RuntimeText.backend = tagging_translator
        RuntimeText.english = true
        RuntimeText.enabled = true
        compare(win.account_message_localized, "en:账户")
        compare(win.notice_text_localized, "en:通知")
        compare(win.current_notice_text, "en:通知")
        compare(win.sms_message_localized, "en:短信")
        compare(win.balance_detail_localized, "en:明细")
        compare(win.available_balance_localized, "en:余额待查询")
        compare(win.voice_settings_notice, "en:音色")
        win.active_page = 2
        compare(win.voice_settings_notice, "")
        win.venue_notice_text = "会场"
        compare(win.current_notice_text, "en:会场")
        RuntimeText.english = false
        compare(win.current_notice_text, "zh:会场")
    }

    function test_toast_message() {
        const win = make_root()
        win.records_message = "记录"
        compare(win.toast_message, "")
        win.active_page = 1
        compare(win.toast_message, "记录")
        win.toast_text = "提示"
        compare(win.toast_message, "提示")
        win.toast_text = ""
        compare(win.toast_message, "记录")
    }

    function test_billing_flags_data() {
        return [
            { tag: "managed", signed_in: true, managed: true, keys: [false, false, false, false], service: 0, available: false },
            { tag: "signed out", signed_in: false, managed: false, keys: [false, false, false, false], service: 0, available: false },
            { tag: "key stored", signed_in: true, managed: false, keys: [true, false, false, false], service: 0, available: false },
            { tag: "other service", signed_in: true, managed: false, keys: [true, false, false, false], service: 3, available: true },
            { tag: "no such row", signed_in: true, managed: false, keys: [true, true, true, true], service: 4, available: true },
            { tag: "no list", signed_in: true, managed: false, keys: undefined, service: 0, available: true },
        ]
    }

    function test_billing_flags(data) {
        const win = make_root()
        win.signed_in = data.signed_in
        win.managed_access = data.managed
        win.api_key_rows = data.keys
        win.service_index = data.service
        compare(win.own_api_mode, !data.managed)
        compare(win.own_api_option_available, data.available)
        compare(win.managed_and_signed_in, data.signed_in && data.managed)
    }

    function test_coach_texts_data() {
        return [
            { tag: "step 0", step: 0, windows: false, bus: false, title: "麦克风与耳机", text: "麦克风选择你实际讲话使用的设备" },
            { tag: "step 1 bus", step: 1, windows: true, bus: true, title: "会议软件的声音设置", text: "扬声器选择 Hi-Fi Cable Input" },
            { tag: "step 1 capture", step: 1, windows: true, bus: false, title: "会议软件的声音设置", text: "让对方听到你的译声；扬声器选择耳机" },
            { tag: "step 1 here", step: 1, windows: false, bus: true, title: "会议软件的声音设置", text: "会议软件的麦克风选择 KelvraVirtualMic" },
            { tag: "step 2", step: 2, windows: false, bus: false, title: "耳返：预听自己的译声", text: "耳返让你在耳机中预听" },
            { tag: "step 5", step: 5, windows: true, bus: true, title: "耳返：预听自己的译声", text: "耳返让你在耳机中预听" },
            { tag: "step -1", step: -1, windows: false, bus: false, title: "耳返：预听自己的译声", text: "耳返让你在耳机中预听" },
        ]
    }

    function test_coach_texts(data) {
        const win = make_root()
        win.coach_step = data.step
        win.is_windows = data.windows
        win.listen_via_meeting_bus = data.bus
        compare(win.coach_title, data.title)
        verify(win.coach_text.includes(data.text), win.coach_text)
        win.ui_english = true
        verify(/^[\x20-\x7e…’]+$/.test(win.coach_title + win.coach_text), win.coach_title + win.coach_text)
    }

    function test_coach_step_one_follows_the_route_at_once() {
        const win = make_root()
        win.coach_step = 1
        win.is_windows = true
        win.ui_english = true
        verify(win.coach_text.includes("Hi-Fi Cable Input") === false)
        win.listen_via_meeting_bus = true
        verify(win.coach_text.includes("Hi-Fi Cable Input"))
    }

    function test_language_name_labels() {
        const win = make_root()
        compare(win.chinese_language_label, "中文")
        compare(win.english_language_label, "English · 英语")
        win.ui_english = true
        compare(win.chinese_language_label, "中文 · 中文")
        compare(win.english_language_label, "English")
        Lang.select_language("en")
        compare(win.chinese_language_label, "中文 · Chinese")
        win.ui_english = false
        compare(win.chinese_language_label, "Chinese")
        compare(win.english_language_label, "English · English")
    }

    function test_device_picker_rows_data() {
        return [
            { tag: "listen route with Hi-Fi", dialog: true, role: 6, hifi: true, venue: false, inputs: false, outputs: false,
              rows: ["Hi-Fi Cable", "你的耳机 · 在 Kelvra 中采集会议应用"], selected: 1 },
            { tag: "listen route without Hi-Fi", dialog: true, role: 6, hifi: false, venue: false, inputs: true, outputs: false,
              rows: ["你的耳机 · 在 Kelvra 中采集会议应用"], selected: 0 },
            { tag: "role 6 in the plain picker", dialog: false, role: 6, hifi: true, venue: false, inputs: true, outputs: false,
              source: "microphone_rows", selected: 2 },
            { tag: "venue inputs", dialog: true, role: 1, hifi: false, venue: true, inputs: true, outputs: false,
              source: "venue_input_devices", selected: 3 },
            { tag: "venue outputs", dialog: true, role: 2, hifi: false, venue: true, inputs: false, outputs: true,
              source: "venue_output_devices", selected: 4 },
            { tag: "microphones", dialog: true, role: 1, hifi: false, venue: false, inputs: true, outputs: true,
              source: "microphone_rows", selected: 2 },
            { tag: "outputs", dialog: true, role: 2, hifi: false, venue: false, inputs: false, outputs: true,
              source: "output_devices", selected: 5 },
            { tag: "audio source", dialog: true, role: 5, hifi: false, venue: false, inputs: false, outputs: false,
              source: "source_options", selected: 1 },
        ]
    }

    function test_device_picker_rows(data) {
        const win = make_root()
        win.venue_input_devices = ["venue mic"]
        win.venue_output_devices = ["venue speaker"]
        win.microphone_index = 2
        win.venue_input_device_index = 3
        win.venue_output_device_index = 4
        win.output_index = 5
        win.device_selection_dialog = data.dialog
        win.device_picker_role = data.role
        win.hifi_cable_ready = data.hifi
        win.device_picker_for_venue = data.venue
        win.device_picker_inputs = data.inputs
        win.device_picker_outputs = data.outputs
        if (data.source === undefined)
            compare(win.device_picker_rows, data.rows)
        else
            verify(win.device_picker_rows === win[data.source], data.source)
        compare(win.device_picker_selected_row, data.selected)
    }

    function test_device_picker_follows_its_source() {
        const win = make_root()
        const updated = ["关闭", "USB mic"]
        win.microphone_rows = updated
        verify(win.device_picker_rows === updated)
        // The listen route: the meeting bus is the first row.
        win.device_selection_dialog = true
        win.device_picker_role = 6
        win.hifi_cable_ready = true
        win.listen_via_meeting_bus = true
        compare(win.device_picker_selected_row, 0)
        win.ui_english = true
        compare(win.device_picker_rows[1], "Your headphones · capture meeting app in Kelvra")
    }

    function test_language_picker_placement() {
        const win = make_root()
        win.input_language_rows = ["a", "b", "c"]
        win.output_language_rows = ["x"]
        win.language_chip_tops = [10, 20, 30, 40]
        win.current_window_height = 880
        compare(win.language_picker_rows, win.input_language_rows)
        compare(win.language_picker_top, 28)
        compare(win.language_picker_height, 3 * 40 + 14)
        win.language_picker_slot = 3
        compare(win.language_picker_rows, win.output_language_rows)
        compare(win.language_picker_top, 58)
        // A slot without a chip entry: the top without it, the list by parity.
        win.language_picker_slot = -1
        compare(win.language_picker_rows, win.output_language_rows)
        compare(win.language_picker_top, 18)
        win.language_picker_slot = 6
        compare(win.language_picker_rows, win.input_language_rows)
        compare(win.language_picker_top, 18)
        win.input_language_rows = []
        compare(win.language_picker_height, 14)
        win.input_language_rows = new Array(20).fill("row")
        compare(win.language_picker_height, 420)
        // A window too short for the list: what is left, even below 0.
        win.current_window_height = 50
        compare(win.language_picker_height, 20)
        win.current_window_height = 10
        compare(win.language_picker_height, -20)
    }

    function test_dropdown_overlay_needs_the_four_chip_layout() {
        const win = make_root()
        win.set_list_entry("dropdown_open_flags", 7, true)
        win.language_picker_open = true
        win.language_picker_slot_mode = true
        verify(!win.dropdown_overlay_active)
        win.four_chip_layout = true
        verify(win.dropdown_overlay_active)
        win.set_list_entry("dropdown_open_flags", 7, false)
        verify(win.dropdown_overlay_active)
        win.language_picker_slot_mode = false
        verify(!win.dropdown_overlay_active)
        win.dropdown_open_flags = [false, true]
        verify(win.dropdown_overlay_active)
    }

    function test_list_entries_are_written_as_copies() {
        const win = make_root()
        let notified = 0
        win.pair_values_aChanged.connect(() => ++notified)
        const before = win.pair_values_a
        win.set_list_entry("pair_values_a", 1, 12.5)
        compare(win.pair_values_a, [0, 12.5])
        compare(before, [0, 0])
        compare(notified, 1)
        // The same value and indexes outside the list change nothing.
        win.set_list_entry("pair_values_a", 1, 12.5)
        win.set_list_entry("pair_values_a", 2, 1)
        win.set_list_entry("pair_values_a", -1, 1)
        compare(notified, 1)
        compare(win.pair_values_a, [0, 12.5])
        win.set_list_entry("price_anchor_value_left", 0, 44)
        compare(win.price_anchor_value_left, [44, 0, 0])
        win.set_list_entry("language_chip_tops", 2, 80)
        win.language_picker_slot = 2
        compare(win.language_picker_top, 98)
    }

    function test_venue_and_side_pickers() {
        const win = make_root()
        win.other_language_choices = [3, 4]
        win.speak_language_choices = [1, 2]
        win.venue_source_languages = ["s"]
        win.venue_target_languages = ["t"]
        win.venue_source_language_index = 0
        win.venue_target_language_index = 5
        compare(win.language_picker_indices, [1, 2])
        compare(win.venue_picker_rows, ["s"])
        compare(win.venue_picker_index, 0)
        win.language_picker_side = 1
        compare(win.language_picker_indices, [3, 4])
        compare(win.venue_picker_rows, ["t"])
        compare(win.venue_picker_index, 5)
    }

    function test_window_state_flags() {
        const win = make_root()
        win.is_windows = true
        win.hifi_cable_missing = true
        verify(win.hifi_recommendation_visible)
        win.translation_running = true
        verify(!win.hifi_recommendation_visible)
        win.translation_running = false
        win.active_page = 2
        verify(!win.hifi_recommendation_visible)

        win.service_index = 3
        win.venue_provider_index = 1
        compare(win.key_dialog_service, 3)
        win.key_dialog_for_venue = true
        compare(win.key_dialog_service, 1)
    }

    function test_send_code_label_data() {
        return [
            { tag: "0", seconds: 0, zh: "获取验证码", en: "Send code" },
            { tag: "-3", seconds: -3, zh: "获取验证码", en: "Send code" },
            { tag: "1", seconds: 1, zh: "重新获取 (1s)", en: "Resend (1s)" },
            { tag: "59", seconds: 59, zh: "重新获取 (59s)", en: "Resend (59s)" },
        ]
    }

    function test_send_code_label(data) {
        const win = make_root()
        win.sms_resend_seconds = data.seconds
        compare(win.send_code_label, data.zh)
        Lang.select_language("en")
        compare(win.send_code_label, data.en)
    }

    function test_workspace_id_message() {
        const win = make_root()
        const expected = ["", "业务空间 ID 或北京 API URL 无效", "业务空间保存失败，请重新保存", ""]
        for (let status = 0; status < expected.length; ++status) {
            win.workspace_id_status = status
            compare(win.workspace_id_message, expected[status])
        }
        win.workspace_id_status = 2
        Lang.select_language("en")
        compare(win.workspace_id_message, "Workspace not saved. Please try again.")
    }

    function test_node_labels_data() {
        return [
            { tag: "signed out", signed_in: false, failed: true, running: false, active: 0,
              zh: "自动（登录后探测）", en: "Auto · sign in to check" },
            { tag: "checking", signed_in: true, failed: false, running: true, active: 0,
              zh: "自动（探测中…）", en: "Auto · checking…" },
            { tag: "failed", signed_in: true, failed: true, running: false, active: 0,
              zh: "自动（暂不可用）", en: "Auto · unavailable" },
            { tag: "Shanghai while checking", signed_in: true, failed: true, running: true, active: 1,
              zh: "自动-上海", en: "Auto-Shanghai" },
            { tag: "Singapore", signed_in: false, failed: false, running: false, active: 2,
              zh: "自动-新加坡", en: "Auto-Singapore" },
        ]
    }

    function test_node_labels(data) {
        const win = make_root()
        win.signed_in = data.signed_in
        win.node_check_failed = data.failed
        win.node_check_running = data.running
        win.active_node_index = data.active
        compare(win.auto_node_label, data.zh)
        compare(win.node_label, data.zh)
        win.ui_english = true
        compare(win.node_label, data.en)
    }

    function test_node_choice_and_anchor() {
        const win = make_root()
        win.node_preference = 1
        compare(win.node_label, "上海")
        win.node_preference = 5
        compare(win.node_label, "新加坡")
        win.ui_english = true
        compare(win.node_label, "Singapore")
        win.node_anchor = Qt.rect(0, 0, 0, 0)
        compare(win.node_anchor_centre_x, 0)
        win.node_anchor = Qt.rect(10, 20, 100, 40)
        compare(win.node_anchor_centre_x, 60)
        compare(win.node_anchor_centre_y, 40)
    }

    function test_voice_picker_targets_data() {
        return [
            { tag: "settings, Doubao", target: 0, service: 0, doubao: true, anchor: "voice_anchor_settings", anchored: false },
            { tag: "settings, Qwen", target: 0, service: 3, doubao: false, anchor: "voice_anchor_settings", anchored: false },
            { tag: "row 1", target: 1, service: 0, doubao: false, anchor: "qwen_voice_anchor", anchored: false },
            { tag: "row 2", target: 2, service: 3, doubao: true, anchor: "doubao_voice_anchor", anchored: false },
            { tag: "creation, Doubao", target: 3, service: 0, doubao: true, anchor: "voice_anchor_other", anchored: true },
            { tag: "venue", target: 4, service: 0, doubao: false, anchor: "voice_anchor_other", anchored: true },
            { tag: "negative", target: -1, service: 0, doubao: false, anchor: "doubao_voice_anchor", anchored: false },
        ]
    }

    function test_voice_picker_targets(data) {
        const win = make_root()
        win.voice_anchor_settings = Qt.rect(1, 2, 3, 4)
        win.qwen_voice_anchor = Qt.rect(5, 6, 7, 8)
        win.doubao_voice_anchor = Qt.rect(9, 10, 11, 12)
        win.voice_anchor_other = Qt.rect(13, 14, 15, 16)
        const venue_voices = ["venue voice"]
        win.venue_voices = venue_voices
        win.doubao_voice_index = 1
        win.qwen_voice_index = 2
        win.venue_voice_index = 3
        win.service_index = data.service
        win.voice_picker_target = data.target

        compare(win.voice_picker_doubao, data.doubao)
        verify(win.voice_picker_ids === (data.doubao ? win.doubao_voice_ids : win.qwen_voice_ids))
        const labels = data.target === 4 ? venue_voices : data.doubao ? win.doubao_voice_labels : win.qwen_voice_labels
        verify(win.voice_picker_labels === labels)
        compare(win.voice_picker_selected_row, data.target === 4 ? 3 : data.doubao ? 1 : 2)
        compare(win.voice_picker_anchored, data.anchored)
        const anchor = win[data.anchor]
        compare(win.voice_picker_anchor, anchor)
        compare(win.voice_picker_anchor_x, anchor.x)
        compare(win.voice_picker_anchor_y, anchor.y)
        compare(win.voice_picker_anchor_width, anchor.width)
        compare(win.voice_picker_anchor_height, anchor.height)
        win.voice_picker_in_settings = true
        verify(win.voice_picker_anchored)
    }

    function test_voice_picker_and_monitor_before_any_report() {
        const win = make_root()
        compare(win.voice_picker_anchor_width, 0)
        compare(win.voice_picker_anchor_height, 0)
        // The session card's monitor button reports its place at once.
        const shown = win.monitor_anchor
        compare(win.monitor_anchor_centre_x, shown.x + shown.width / 2)
        compare(win.monitor_anchor_centre_y, shown.y + shown.height / 2)
        win.monitor_anchor = Qt.rect(100, 50, 20, 10)
        compare(win.monitor_anchor_centre_x, 110)
        compare(win.monitor_anchor_centre_y, 55)
    }
}
