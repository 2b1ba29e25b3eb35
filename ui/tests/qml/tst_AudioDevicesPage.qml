import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The audio devices page on the real root: what each device row writes
// before the picker opens, the conditional source row, the copy rows, the
// voice rows' writes and the manage button's writes before its call.
Item {
    id: scene
    width: 1000
    height: 700

    TestCase {
        name: "AudioDevicesPage"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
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
            win.settings_page = 1
            win.settings_open = true
            wait(0)
        }

        function cleanup() {
            Lang.select_language("")
        }

        function page() {
            return findChild(win, "AudioDevicesPage")
        }
        function part(name) {
            return findChild(page(), name)
        }
        // The voice rows and the manage button sit below the panel's fold.
        function scroll_to_end() {
            const viewport = part("audio_devices_viewport")
            viewport.contentY = viewport.contentHeight - viewport.height
            wait(0)
        }

        function test_each_row_opens_the_centred_picker_in_its_role_data() {
            return [
                { tag: "microphone", row: "microphone_row", inputs: true, outputs: false },
                { tag: "speakers", row: "speaker_row", inputs: false, outputs: true },
                { tag: "other side", row: "source_row", inputs: false, outputs: false },
            ]
        }
        function test_each_row_opens_the_centred_picker_in_its_role(data) {
            win.microphone_rows = ["Off", "Mic A", "Mic B"]
            win.microphone_index = 2
            win.output_index = 0
            win.source_index = 1
            // A venue chip left the anchored card's state behind.
            win.device_selection_dialog = true
            win.device_picker_for_venue = true
            win.device_picker_role = 6
            win.device_picker_inputs = !data.inputs
            win.device_picker_outputs = !data.outputs
            win.bridge.on_invoke = (name, args) => {
                if (name === "refresh_audio_devices")
                    seen.push({ "open": win.device_picker_open, "dialog": win.device_selection_dialog,
                                "venue": win.device_picker_for_venue, "inputs": win.device_picker_inputs,
                                "outputs": win.device_picker_outputs })
            }
            mouseClick(findChild(part(data.row), "box"))
            compare(seen.length, 1)
            compare(seen[0], { "open": false, "dialog": false, "venue": false, "inputs": data.inputs,
                               "outputs": data.outputs })
            verify(win.device_picker_open)
            compare(win.device_picker_highlight, data.inputs ? 2 : data.outputs ? 0 : 1)
            compare(win.bridge.calls_of("refresh_venue_devices").length, 0)
        }

        function test_a_pick_changes_only_the_row_device() {
            win.device_selection_dialog = true
            win.device_picker_for_venue = true
            mouseClick(findChild(part("speaker_row"), "box"))
            win.select_device_row(0)
            compare(win.bridge.calls_of("change_playback_device").length, 1)
            compare(win.bridge.calls_of("change_venue_setting").length, 0)
        }

        function test_source_row_only_without_the_startup_flag() {
            win.startup_flag_b = false
            verify(part("source_row"))
            win.startup_flag_b = true
            tryVerify(() => !part("source_row"))
            win.startup_flag_b = false
            tryVerify(() => part("source_row"))
        }

        function test_values_out_of_range_are_empty() {
            win.output_devices = ["A"]
            win.output_index = 3
            compare(part("speaker_row").value, "")
            win.qwen_voice_index = -1
            compare(findChild(part("qwen_row"), "value").text, "已保存的音色不可用，请重新选择")
            win.qwen_voice_index = 999
            compare(findChild(part("qwen_row"), "value").text, "")
        }

        function test_meter_lives_only_while_translating_from_a_real_microphone_data() {
            return [
                { tag: "idle", running: false, index: 1, live: false },
                { tag: "off microphone", running: true, index: 0, live: false },
                { tag: "translating", running: true, index: 1, live: true },
            ]
        }
        function test_meter_lives_only_while_translating_from_a_real_microphone(data) {
            win.microphone_rows = ["Off", "Mic A"]
            win.translation_running = data.running
            win.microphone_index = data.index
            compare(part("microphone_row").level_active, data.live)
        }

        function test_copy_rows_data() {
            return [
                { tag: "windows", windows: true, english: false, labels: ["会议麦克风", "会议扬声器"] },
                { tag: "windows english", windows: true, english: true,
                  labels: ["Meeting microphone", "Meeting speaker"] },
                { tag: "elsewhere", windows: false, english: true, labels: ["Microphone", "Speaker"] },
            ]
        }
        function test_copy_rows(data) {
            if (data.english)
                Lang.select_language("en")
            win.is_windows = data.windows
            const mic = part("meeting_mic_copy")
            const speaker = part("meeting_speaker_copy")
            compare([mic.label, speaker.label], data.labels)
            compare(findChild(mic, "copy_button").visible, !data.windows)
            verify(mic.divider)
            verify(!speaker.divider)
            if (!data.windows) {
                scroll_to_end()
                mouseClick(findChild(speaker, "copy_button"))
                compare(win.bridge.calls_of("copy_to_clipboard")[0].args, [win.meeting_speaker_label])
            }
        }

        function test_voice_rows_toggle_the_window_list_data() {
            return [
                { tag: "qwen", row: "qwen_row", target: 1 },
                { tag: "doubao", row: "doubao_row", target: 2 },
            ]
        }
        function test_voice_rows_toggle_the_window_list(data) {
            scroll_to_end()
            mouseClick(findChild(part(data.row), "box"))
            compare(win.voice_picker_target, data.target)
            verify(win.voice_picker_open)
            verify(part(data.row).open)
            tryVerify(() => win.voice_picker_in_settings)
            const anchor = data.target === 1 ? win.qwen_voice_anchor : win.doubao_voice_anchor
            const origin = findChild(part(data.row), "box").mapToItem(null, 0, 0)
            compare([anchor.x, anchor.y, anchor.width, anchor.height], [origin.x, origin.y, 260, 38])
        }

        function test_tab_out_of_the_doubao_row_raises_the_request() {
            win.tab_focus_backward = true
            findChild(part("doubao_row"), "key_element").forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(!win.tab_focus_backward)
            compare(win.tab_focus_request, 1)
            verify(part("manage_qwen_voices").activeFocus)
        }

        function test_manage_button_writes_before_its_call() {
            win.voice_provider_doubao = true
            win.bridge.on_invoke = (name, args) => {
                if (name === "open_voice_manager")
                    seen.push([win.voice_provider_doubao, win.voice_manager_open, args[0]])
            }
            scroll_to_end()
            mouseClick(part("manage_qwen_voices"))
            compare(seen, [[false, true, false]])
        }
    }
}
