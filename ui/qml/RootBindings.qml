import QtQuick
import Kelvra.Ui
import "root_lists.js" as RootLists
import "coach_texts.js" as CoachTexts
import "main_page.js" as MainPage
import "session_phase.js" as SessionPhase
import "meeting_start_state.js" as MeetingStartState
import "service_index.js" as ServiceIndex

// The root's derived values: which product's values the screens see (the
// venue page is `MainPage.venue`, every other page is the meeting), the texts
// several screens share, and the state of the pickers and menus. Each is a
// binding without side effects; a write to a member replaces its binding for
// good.
MainRootMembers {
    id: bindings

    // One empty list for every selector that shows no caption rows, so a
    // view that holds it sees the same object each time. Made from text:
    // Qt 6.4's qmllint cannot resolve the model's C++ base class in a file
    // that declares one.
    readonly property var no_caption_rows: Qt.createQmlObject(
        'import Kelvra.Ui; RowListModel { row_type: "CaptionRows" }', bindings, "no_caption_rows")

    // Screens bind to one name; each selector reads the page first, then
    // only its branch.
    current_service_index: active_page === MainPage.venue ? venue_provider_index : service_index
    current_input_index: active_page === MainPage.venue ? venue_input_device_index : microphone_index
    current_input_label: active_page === MainPage.venue ? venue_input_device_label : meeting_mic_label
    current_input_level: active_page === MainPage.venue ? venue_input_level : mic_level
    current_input_rows: active_page === MainPage.venue ? venue_input_devices : microphone_rows
    input_active: active_page === MainPage.venue ? venue_input_device_found : speak_enabled
    current_output_index: active_page === MainPage.venue ? venue_output_device_index : output_index
    current_output_label: active_page === MainPage.venue ? venue_output_device_label : meeting_speaker_label
    current_output_rows: active_page === MainPage.venue ? venue_output_devices : output_devices
    output_active: active_page === MainPage.venue ? venue_outputs_valid : playback_enabled
    current_caption_lines: active_page === MainPage.venue ? venue_caption_lines : caption_times
    current_caption_text: active_page === MainPage.venue ? venue_latest_caption : caption_update_text
    elapsed_text: active_page === MainPage.venue ? venue_elapsed_text : session_elapsed_text
    estimated_time_text: active_page === MainPage.venue ? venue_estimated_time : meeting_estimated_time
    current_notice_text: active_page === MainPage.venue ? RuntimeText.localize_text(venue_notice_text) : notice_text_localized
    session_active: active_page === MainPage.venue ? venue_running
        : (translation_running || MeetingStartState.waits_for_audio(meeting_start_state))
    session_live: active_page === MainPage.venue ? (venue_running && venue_phase !== 1) : session_clock_running
    session_connecting: active_page === MainPage.venue ? venue_phase === 1
        : (session_phase === SessionPhase.connecting || MeetingStartState.waits_for_audio(meeting_start_state))
    session_failed: active_page === MainPage.venue ? venue_phase === 5 : session_phase === SessionPhase.failed
    audio_ready: active_page === MainPage.venue ? (venue_input_device_found && venue_outputs_valid)
        : (audio_routes_ready || (is_windows && listen_via_meeting_bus && !hifi_cable_missing && playback_enabled))
    start_allowed: managed_access || (active_page === MainPage.venue ? venue_key_ready : personal_key_configured)
    // The source list itself, so views follow its row changes.
    visible_caption_rows: active_page === MainPage.venue
        ? (venue_running && venue_starting ? venue_caption_rows : no_caption_rows)
        : (translation_running || session_failed ? caption_rows : no_caption_rows)
    microphone_off: active_page !== MainPage.venue && microphone_index === 0
    hifi_route_incomplete: is_windows && active_page !== MainPage.venue && (!hifi_cable_ready || !listen_via_meeting_bus)

    sign_in_required: startup_complete && !signed_in
    meeting_app_example_allowed: (startup_flag_a || is_windows) && active_page !== MainPage.venue
    meeting_or_venue_page: active_page === MainPage.meeting || active_page === MainPage.venue

    // Texts shared by several screens.
    // A sound server that cannot be used: gone, or there but not answering.
    readonly property string sound_server_trouble_text: sound_server_not_responding
        ? Tr.t("声音服务器无响应", "Sound server not responding")
        : Tr.t("声音服务器未运行", "Sound server is not running")
    readonly property string sound_server_trouble_status: sound_server_not_responding
        ? Tr.t("无响应", "Not responding") : Tr.t("未运行", "Not running")
    headphones_capture_label: ui_english ? "Your headphones · capture meeting app in Kelvra"
        : "你的耳机 · 在 Kelvra 中采集会议应用"
    input_section_title: active_page === MainPage.venue ? Tr.t("采集设备", "Capture device") : Tr.t("我的麦克风", "My microphone")
    output_section_title: active_page === MainPage.venue
        ? (venue_multi_output ? Tr.t("输出 1 扬声器", "Output 1 speaker") : Tr.t("播报扬声器", "Playback speaker"))
        : Tr.t("我的扬声器", "My speakers")
    input_role_label: active_page === MainPage.venue ? Tr.t("输入", "Input") : Tr.t("我说", "I speak")
    output_role_label: active_page === MainPage.venue ? Tr.t("输出", "Output") : Tr.t("对方说", "They speak")
    estimated_minutes_label: {
        if (active_page !== MainPage.venue && !speak_enabled && !listen_enabled)
            return Tr.t("待选音频", "Select audio")
        if (estimated_time_text !== "")
            return Tr.t("{} 分钟", "{} min", [estimated_time_text])
        return Tr.t("待定", "Pending")
    }
    current_service_name: {
        const name = RootLists.entry(ServiceIndex.names, current_service_index, null)
        return name ? Tr.t(name[0], name[1]) : ""
    }
    service_chip_text: current_service_name
    source_language_label: {
        if (active_page === MainPage.venue)
            return RootLists.entry(venue_source_languages, venue_source_language_index, "")
        if (!language_list_mode)
            return direction_index === 0 ? "中文" : "English"
        return language_pair_label(source_language_row)
    }
    target_language_label: {
        if (active_page === MainPage.venue) {
            if (venue_target_language_index < 0)
                return Tr.t("请选择目标语言", "Choose a target language")
            return RootLists.entry(venue_target_languages, venue_target_language_index, "")
        }
        if (!language_list_mode)
            return direction_index === 0 ? "English" : "中文"
        return language_pair_label(language_pair_index)
    }
    selected_voice_label: {
        if (active_page === MainPage.venue)
            return voice_row_label(venue_voices, venue_voice_index)
        if (service_index === ServiceIndex.doubao)
            return voice_row_label(doubao_voice_labels, doubao_voice_index)
        if (service_index === ServiceIndex.qwen)
            return voice_row_label(qwen_voice_labels, qwen_voice_index)
        return Tr.t("服务默认音色", "Service default voice")
    }
    // The saved voice of the page's service is no longer offered: a start
    // would be refused for it, so the service row is not ready.
    readonly property bool selected_voice_unavailable: {
        if (active_page === MainPage.venue)
            return venue_voice_index < 0
        if (service_index === ServiceIndex.doubao)
            return doubao_voice_index < 0
        if (service_index === ServiceIndex.qwen)
            return qwen_voice_index < 0
        return false
    }
    account_message_localized: RuntimeText.localize_text(account_message)
    notice_text_localized: RuntimeText.localize_text(notice_text)
    sms_message_localized: RuntimeText.localize_text(sms_message)
    keyring_message_localized: RuntimeText.localize_text(keyring_message)
    balance_detail_localized: RuntimeText.localize_text(balance_detail_text)
    available_balance_localized: RuntimeText.localize_text(available_balance_text)
    voice_settings_notice: active_page === MainPage.venue ? "" : RuntimeText.localize_text(voice_settings_message)
    toast_message: {
        if (toast_text !== "")
            return RuntimeText.localize_text(toast_text)
        if (active_page === MainPage.history)
            return RuntimeText.localize_text(records_message)
        return RuntimeText.localize_text("")
    }
    send_code_label: sms_resend_seconds < 1 ? Tr.t("获取验证码", "Send code")
        : Tr.t("重新获取", "Resend") + " (" + sms_resend_seconds + "s)"
    workspace_id_message: workspace_id_status === 1 ? Tr.t("业务空间 ID 或北京 API URL 无效", "Invalid workspace ID or Beijing API URL")
        : workspace_id_status === 2 ? Tr.t("业务空间保存失败，请重新保存", "Workspace not saved. Please try again.")
        : ""

    // The configuration coach and the language options.
    coach_title: coach_step === 0 ? (ui_english ? "Microphone and headphones" : "麦克风与耳机")
        : coach_step === 1 ? (ui_english ? "Your meeting app's audio" : "会议软件的声音设置")
        : (ui_english ? "Preview your translated voice" : "耳返：预听自己的译声")
    coach_text: CoachTexts.text(coach_step, ui_english, is_windows, listen_via_meeting_bus)
    // Each language's own name, then its name in the interface language
    // where the two differ.
    chinese_language_label: ui_english ? "中文 · " + Tr.t("中文", "Chinese") : Tr.t("中文", "Chinese")
    english_language_label: ui_english ? "English" : "English · " + Tr.t("英语", "English")

    // Billing.
    own_api_mode: !managed_access
    own_api_option_available: signed_in && own_api_mode
        && (!api_key_rows || !RootLists.entry(api_key_rows, current_service_index, false))
    managed_and_signed_in: signed_in && managed_access

    current_window_width: Window.width
    current_window_height: Window.height
    hifi_recommendation_visible: is_windows && hifi_cable_missing && active_page !== MainPage.venue && !translation_running
    key_dialog_service: key_dialog_for_venue ? venue_provider_index : service_index

    // The device picker shows the source list itself, so an open picker
    // follows the program's updates.
    device_picker_rows: {
        if (device_selection_dialog && device_picker_role === 6)
            return hifi_cable_ready ? ["Hi-Fi Cable", headphones_capture_label] : [headphones_capture_label]
        if (device_picker_for_venue)
            return device_picker_inputs ? venue_input_devices : venue_output_devices
        if (device_picker_inputs)
            return microphone_rows
        if (device_picker_outputs)
            return output_devices
        return source_options
    }
    device_picker_selected_row: {
        if (device_selection_dialog && device_picker_role === 6)
            return hifi_cable_ready && !listen_via_meeting_bus ? 1 : 0
        if (device_picker_for_venue)
            return device_picker_inputs ? venue_input_device_index : venue_output_device_index
        if (device_picker_inputs)
            return microphone_index
        if (device_picker_outputs)
            return output_index
        return source_index
    }

    // The language picker.
    language_picker_indices: language_picker_side === 0 ? speak_language_choices : other_language_choices
    language_picker_rows: language_picker_slot % 2 === 0 ? input_language_rows : output_language_rows
    language_picker_top: 18 + RootLists.entry(language_chip_tops, language_picker_slot, 0)
    // 40 px rows and 7 px of padding above and below.
    language_picker_height: Math.min(420, current_window_height - language_picker_top - 12,
                                     RootLists.length(language_picker_rows) * 40 + 14)
    dropdown_overlay_active: four_chip_layout
        && ((language_picker_open && language_picker_slot_mode) || RootLists.any_true(dropdown_open_flags, 8))
    venue_picker_index: language_picker_side === 0 ? venue_source_language_index : venue_target_language_index
    venue_picker_rows: language_picker_side === 0 ? venue_source_languages : venue_target_languages

    // Node choice.
    auto_node_label: {
        if (active_node_index === 1)
            return ui_english ? "Auto-Shanghai" : "自动-上海"
        if (active_node_index === 2)
            return ui_english ? "Auto-Singapore" : "自动-新加坡"
        if (signed_in && node_check_failed)
            return ui_english ? "Auto · unavailable" : "自动（暂不可用）"
        if (signed_in)
            return ui_english ? "Auto · checking…" : "自动（探测中…）"
        return ui_english ? "Auto · sign in to check" : "自动（登录后探测）"
    }
    node_label: node_preference === 0 ? auto_node_label
        : node_preference === 1 ? (ui_english ? "Shanghai" : "上海")
        : (ui_english ? "Singapore" : "新加坡")

    // Where the root places its popups, in window coordinates, from the
    // measured header (the root's hidden elements) and the reported anchors.
    // The offsets mirror the header: 264 + 29 left of the service pill (264
    // alone when the bar takes the header's second row), 40 between the two
    // language buttons.
    service_name_text_x: (current_window_width - larger(service_name_text_preferred_width,
                                                        service_name_text_min_width)) * 0.5
    service_pill_width: service_name_text_preferred_width + (session_active ? 20 : 42)
    target_language_button_x: source_language_button_width
                              + (language_bar_second_row ? 264 : service_pill_width + 264 + 29) + 40
    language_picker_x: language_picker_side !== 0 ? target_language_button_x
        : language_bar_second_row ? 264 : service_pill_width + 264 + 29
    // The Escape shortcut has no content, so no size, and stays at the centre.
    shortcut_min_width: 0
    shortcut_preferred_width: 0
    shortcut_min_height: 0
    shortcut_preferred_height: 0
    shortcut_width: larger(shortcut_preferred_width, shortcut_min_width)
    shortcut_height: larger(shortcut_preferred_height, shortcut_min_height)
    shortcut_x: (current_window_width - shortcut_width) * 0.5
    shortcut_y: (current_window_height - shortcut_height) * 0.5
    // qmllint disable type
    device_picker_x: {
        const anchor = device_picker_anchor_of(device_picker_role)
        return anchor ? anchor.x : 520
    }
    device_picker_y: {
        const anchor = device_picker_anchor_of(device_picker_role)
        if (!anchor)
            return device_picker_default_y
        // Roles 1 and 2 open below their anchor, 3 and 4 over its foot,
        // 5 and 6 above it.
        if (device_picker_role <= 2)
            return anchor.y + anchor.height + 6
        if (device_picker_role <= 4)
            return anchor.y + anchor.height - 50
        return anchor.y - 6
    }
    popup_anchor_center_x: popup_anchor_rect.x + popup_anchor_rect.width * 0.5
    popup_anchor_center_y: popup_anchor_rect.y + popup_anchor_rect.height * 0.5
    // qmllint enable type

    // The voice picker: target 0 is the meeting voice of the current
    // service, 1 to 3 the voice settings rows and the creation page, 4 the
    // venue voice.
    voice_picker_doubao: voice_picker_target === 2
        || ((voice_picker_target === 0 || voice_picker_target === 3) && service_index === ServiceIndex.doubao)
    voice_picker_ids: voice_picker_doubao ? doubao_voice_ids : qwen_voice_ids
    voice_picker_labels: voice_picker_target === 4 ? venue_voices
        : voice_picker_doubao ? doubao_voice_labels : qwen_voice_labels
    voice_picker_anchored: voice_picker_in_settings || voice_picker_target > 2

    // Reported rectangles and the values read from them. Qt 6.4's qmllint
    // has no type for `rect` members.
    // qmllint disable type
    node_anchor_centre_x: node_anchor.width * 0.5 + node_anchor.x
    node_anchor_centre_y: node_anchor.height * 0.5 + node_anchor.y
    monitor_anchor_centre_x: monitor_anchor.width * 0.5 + monitor_anchor.x
    monitor_anchor_centre_y: monitor_anchor.height * 0.5 + monitor_anchor.y
    voice_picker_anchor: voice_picker_target > 2 ? voice_anchor_other
        : voice_picker_target === 0 ? voice_anchor_settings
        : voice_picker_target === 1 ? qwen_voice_anchor
        : doubao_voice_anchor
    voice_picker_anchor_height: voice_picker_anchor.height
    voice_picker_anchor_width: voice_picker_anchor.width
    voice_picker_anchor_x: voice_picker_anchor.x
    voice_picker_anchor_y: voice_picker_anchor.y
    // qmllint enable type
    voice_picker_selected_row: voice_picker_target === 4 ? venue_voice_index
        : voice_picker_doubao ? doubao_voice_index : qwen_voice_index

    // The larger of two measured lengths; a length that is not a number
    // loses to the other.
    function larger(preferred, minimum) {
        if (isNaN(preferred))
            return minimum
        if (isNaN(minimum))
            return preferred
        return Math.max(preferred, minimum)
    }

    // The anchor the device picker opens at for `role`; null for a role
    // without one.
    // qmllint disable type
    function device_picker_anchor_of(role) {
        switch (role) {
        case 1: return microphone_chip_rect
        case 2: return speakers_chip_rect
        case 3: return venue_input_chip_rect
        case 4: return venue_output_chip_rect
        case 5: return incoming_audio_chip_rect
        case 6: return meeting_speaker_chip_rect
        }
        return null
    }
    // qmllint enable type

    // The label field of a language pair row; "" without the row. The
    // revision makes the binding follow rows replaced in place.
    function language_pair_label(row) {
        const revision = language_pair_options.revision
        return RootLists.field(language_pair_options.get(row), "native_name", "")
    }

    // A negative index means the saved voice is no longer offered; an index
    // past the end shows nothing.
    function voice_row_label(labels, index) {
        if (index < 0)
            return Tr.t("已保存的音色不可用，请重新选择", "The saved voice is unavailable; choose another voice")
        return RootLists.entry(labels, index, "")
    }

    // Writes one entry of a fixed-length list member: a changed copy, since
    // an element write to a `var` list notifies nobody. Indexes outside the
    // list change nothing.
    function set_list_entry(name, index, value) {
        const copy = RootLists.with_entry(bindings[name], index, value)
        if (copy !== null)
            bindings[name] = copy
    }
}
