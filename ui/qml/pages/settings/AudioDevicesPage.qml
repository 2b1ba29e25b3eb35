import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import Kelvra.Ui
import "root_lists.js" as RootLists
import "root_numbers.js" as RootNumbers
import "meeting_device_labels.js" as MeetingDeviceLabels

// The settings window's audio devices page: the microphone and speaker
// rows with the speaker volume, the other side's source, the virtual
// devices section, the meeting device names to copy and the two voice rows
// with their management buttons and notice, in one scrolling column.
Item {
    id: page

    required property MainRoot win
    // Tab out of the page's last button: the settings window takes the
    // focus to its first control.
    signal focus_back_requested()

    readonly property real content_height: column.implicitHeight + 24
    // The flickable fills the page, so what shows of it and what the
    // settings window gives the page are the same height. Both hold from
    // creation on, so a page that starts overflowing is narrowed at once.
    readonly property bool scroll_bar_shown: content_height > viewport.height
    readonly property bool scroll_bar_space: content_height > height
    readonly property bool content_overflows: scroll_bar_shown
    readonly property bool classic_bar: ScrollBarStyle.policy === 1 && scroll_bar_shown
    readonly property real content_width: Math.max(0, width - (win.is_windows && scroll_bar_space ? 15 : 0))
    readonly property real column_width: Math.max(0, content_width - 56)
    readonly property int voice_target: win.voice_picker_target
    readonly property bool voice_row_target: voice_target === 1 || voice_target === 2
    // A voice row asked for the focus (Tab in a row's open list); 0 while
    // the request is another picker's.
    readonly property int voice_row_target_asked: win.voice_row_focus_target
    readonly property int voice_row_request: voice_row_target_asked === 1 || voice_row_target_asked === 2
        ? win.voice_row_focus_request : 0
    // Requests for the manage button's focus: a count raised elsewhere, and
    // the Qwen voice manager closing again over the open settings.
    readonly property int manage_focus_request: win.voice_manage_focus_request
    readonly property int manage_focus_counter: win.qwen_voices_button_focus_counter
    readonly property bool manage_focus_wanted: win.settings_open && !win.voice_manager_open && win.voice_manager_seen
                                                && !win.voice_provider_doubao

    objectName: "AudioDevicesPage"

    // The centred picker, never the anchored card a venue chip may have
    // left set: a pick here must change only this page's device.
    function open_device_picker(inputs, outputs) {
        win.device_selection_dialog = false
        win.device_picker_inputs = inputs
        win.device_picker_outputs = outputs
        win.device_picker_for_venue = false
        win.device_picker_highlight = win.device_picker_selected_row
        win.refresh_audio_devices()
        win.device_picker_open = true
    }

    function toggle_voice_list(is_doubao) {
        if (!win.voice_picker_open)
            reveal_voice_row(is_doubao)
        win.voice_picker_target = is_doubao ? 2 : 1
        win.voice_picker_open = !win.voice_picker_open
    }

    // `counted`: the Tab was pressed in the open list, which counted it in
    // the window already.
    function leave_voice_rows(backward, counted) {
        if (backward) {
            // On to the page's control before the rows.
            win.focus_next_after(voice_picker, false)
            return
        }
        if (!counted) {
            win.tab_focus_backward = false
            win.tab_focus_request = RootNumbers.raised(win.tab_focus_request)
        }
        // The manage button follows the counter (onManage_focus_counterChanged).
        win.qwen_voices_button_focus_counter = RootNumbers.raised(win.qwen_voices_button_focus_counter)
    }

    // A list opens next to its row, so a row scrolled out of the page is
    // brought into view first; the row reports its new place as it moves.
    function reveal_voice_row(is_doubao) {
        const span = voice_picker.row_span(is_doubao)
        const top = voice_picker.y + span.y
        const bottom = top + span.height
        const limit = Math.max(viewport.contentHeight - viewport.height, 0)
        if (top < viewport.contentY)
            viewport.contentY = Math.max(top, 0)
        else if (bottom > viewport.contentY + viewport.height)
            viewport.contentY = Math.min(bottom - viewport.height, limit)
    }

    function manage_button_tab(backward) {
        if (backward)
            voice_picker.focus_row(true)
        else if (win.doubao_voice_pages_allowed)
            win.manage_doubao_focus_serial = RootNumbers.raised(win.manage_doubao_focus_serial)
        else
            focus_back_requested()
    }

    onManage_focus_requestChanged: manage_button.forceActiveFocus()
    onManage_focus_counterChanged: manage_button.forceActiveFocus()
    onManage_focus_wantedChanged: {
        if (manage_focus_wanted && !win.translation_running)
            manage_button.forceActiveFocus()
    }

    function manage_qwen_voices() {
        win.voice_picker_open = false
        win.voice_provider_doubao = false
        win.voice_manager_open = true
        win.open_voice_manager(false)
    }

    KeepFocusInView {
        flickable: viewport
    }

    Flickable {
        id: viewport
        objectName: "audio_devices_viewport"
        anchors.fill: parent
        contentWidth: page.content_width
        contentHeight: Math.max(height, page.content_height)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Controls.ScrollBar.vertical: Controls.ScrollBar {
            policy: ScrollBarStyle.policy === 1 ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded
        }

        Column {
            id: column
            objectName: "audio_devices_column"
            x: 28
            width: page.column_width

            SectionLabel {
                width: parent.width
                first: true
                text: Tr.t("我说", "What I say")
            }
            DeviceRow {
                objectName: "microphone_row"
                width: parent.width
                label: Tr.t("我的麦克风", "My microphone")
                description: Tr.t("用于翻译你自己讲话的输入设备", "Input device used to translate what you say")
                value: RootLists.entry(page.win.microphone_rows, page.win.microphone_index, "")
                show_level: true
                level_active: page.win.translation_running && page.win.microphone_index > 0
                level: page.win.mic_level
                onClicked: page.open_device_picker(true, false)
            }
            SectionLabel {
                width: parent.width
                text: Tr.t("我听", "What I hear")
            }
            DeviceRow {
                objectName: "speaker_row"
                width: parent.width
                label: Tr.t("我的扬声器", "My speakers")
                description: Tr.t("对方的译声从这里播放给你", "Their translated voice plays here")
                value: RootLists.entry(page.win.output_devices, page.win.output_index, "")
                onClicked: page.open_device_picker(false, true)
            }
            PageSlot {
                objectName: "speaker_volume_slot"
                active: page.win.is_windows
                sourceComponent: SpeakerVolumeRow {
                    win: page.win
                }
            }
            Loader {
                objectName: "source_row_slot"
                active: !page.win.startup_flag_b
                visible: active
                width: parent.width
                sourceComponent: DeviceRow {
                    objectName: "source_row"
                    label: Tr.t("对方音频来源", "Other-side audio source")
                    description: Tr.t("用于采集会议里对方讲话的设备", "Captures the other side's meeting audio")
                    value: RootLists.entry(page.win.source_options, page.win.source_index, "")
                    onClicked: page.open_device_picker(false, false)
                }
            }
            PageSlot {
                objectName: "listen_route_slot"
                active: page.win.startup_flag_b
                sourceComponent: FixedListenSourceRow {}
            }
            SectionLabel {
                width: parent.width
                text: Tr.t("虚拟声卡", "Virtual devices")
            }
            PageSlot {
                objectName: "virtual_devices_slot"
                sourceComponent: VirtualDevicesSection {
                    win: page.win
                }
            }
            SectionLabel {
                width: parent.width
                text: Tr.t("会议软件音频设置", "Meeting app audio settings")
            }
            CopyField {
                objectName: "meeting_mic_copy"
                width: parent.width
                label: page.win.is_windows ? Tr.t("会议麦克风", "Meeting microphone") : Tr.t("麦克风", "Microphone")
                value: page.win.meeting_mic_label
                value_is_name: MeetingDeviceLabels.microphone_is_name(page.win)
                show_copy_button: !page.win.is_windows
                divider: true
                onCopy_requested: page.win.copy_to_clipboard(page.win.meeting_mic_label)
            }
            CopyField {
                objectName: "meeting_speaker_copy"
                width: parent.width
                label: page.win.is_windows ? Tr.t("会议扬声器", "Meeting speaker") : Tr.t("扬声器", "Speaker")
                value: page.win.meeting_speaker_label
                value_is_name: MeetingDeviceLabels.speaker_is_name(page.win)
                show_copy_button: !page.win.is_windows
                divider: false
                onCopy_requested: page.win.copy_to_clipboard(page.win.meeting_speaker_label)
            }
            SectionLabel {
                width: parent.width
                text: Tr.t("翻译音色", "Voice")
            }
            SectionNote {
                objectName: "voice_note"
                width: parent.width
                text: Tr.t("千问与豆包分别保存音色，切换服务不会改变另一家的选择",
                           "Qwen and Doubao save their voices separately; switching services keeps both choices")
            }
            VoicePicker {
                id: voice_picker
                objectName: "voice_picker"
                width: parent.width
                qwen_clone: page.win.qwen_realtime_clone_selected
                qwen_value: page.win.voice_row_label(page.win.qwen_voice_labels, page.win.qwen_voice_index)
                doubao_clone: page.win.doubao_clone_voice
                doubao_value: page.win.voice_row_label(page.win.doubao_voice_labels, page.win.doubao_voice_index)
                list_open: page.win.voice_picker_open && page.voice_row_target
                list_is_doubao: page.voice_target === 2
                return_focus: page.win.settings_open && page.voice_row_target && page.win.voice_picker_in_settings
                              && !page.win.voice_picker_open
                pickers_enabled: !page.win.translation_running
                focus_request: page.voice_row_request
                focus_target: page.voice_row_target_asked
                first_row_flag: page.win.voice_row_first
                onFocus_passed_on: first_row => page.leave_voice_rows(first_row, true)
                onAnchor_reported: (anchor, is_doubao) => {
                    if (is_doubao)
                        page.win.doubao_voice_anchor = anchor
                    else
                        page.win.qwen_voice_anchor = anchor
                }
                onToggle_list: is_doubao => page.toggle_voice_list(is_doubao)
                onLeave_focus: backward => page.leave_voice_rows(backward, false)
            }
            RowLayout {
                objectName: "voice_manager_buttons"
                width: parent.width
                height: 36
                spacing: page.win.doubao_voice_pages_allowed ? 12 : 0

                AppButton {
                    id: manage_button
                    objectName: "manage_qwen_voices"
                    Layout.fillWidth: true
                    Layout.minimumWidth: 80
                    large: true
                    variant: "secondary"
                    text: Tr.t("管理千问克隆音色", "Manage Qwen cloned voices")
                    disabled: page.win.translation_running
                    opacity: enabled ? 1 : 0.5
                    key_capture: manage_tab_keys
                    onClicked: page.manage_qwen_voices()

                    Item {
                        id: manage_tab_keys
                        readonly property bool walks_tab: true
                        Keys.onTabPressed: event => page.manage_button_tab(false)
                        Keys.onBacktabPressed: event => page.manage_button_tab(true)
                    }
                }
                Loader {
                    objectName: "doubao_voice_button_slot"
                    active: page.win.doubao_voice_pages_allowed
                    visible: active
                    Layout.fillWidth: true
                    Layout.minimumWidth: 80
                    Layout.preferredHeight: 36
                    sourceComponent: ManageDoubaoVoicesButton {
                        win: page.win
                        onTab_pressed: backward => {
                            if (backward)
                                manage_button.forceActiveFocus()
                            else
                                page.focus_back_requested()
                        }
                    }
                }
            }
            Loader {
                objectName: "voice_notice_slot"
                active: page.win.translation_running || page.win.voice_settings_message !== ""
                visible: active
                width: parent.width
                sourceComponent: VoiceChoiceNotice {
                    objectName: "voice_notice"
                    win: page.win
                }
            }
        }
    }

    Loader {
        objectName: "scroll_bar_slot"
        active: page.classic_bar
        sourceComponent: ListScrollBar {
            objectName: "AudioDevicesScrollBar"
            list: viewport
        }
    }

    // A place another screen fills; no room while empty.
    component PageSlot: Loader {
        width: parent ? parent.width : 0
        visible: item !== null
    }
}
