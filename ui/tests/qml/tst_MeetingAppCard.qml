import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The home panel's meeting app card on the real root: its two device rows
// on both pages, the meeting speaker chip, the incoming audio row with its
// source chip and install link.
Item {
    id: scene
    width: 1252
    height: 880

    TestCase {
        name: "MeetingAppCard"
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
            win = createTemporaryObject(root_component, scene)
            win.is_windows = true
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
            Platform.is_windows = false
        }

        function card() {
            polish.settle(this, scene)
            const page = findChild(findChild(win, "MainView").item, "MeetingTranslationPage")
            return findChild(findChild(page, "home_panel_slot").item, "meeting_app_card")
        }

        function part(name) {
            return findChild(card(), name)
        }

        function set_all(writes) {
            for (const name in writes)
                win[name] = writes[name]
        }

        function caption(row) {
            return findChild(part(row), "row_label")
        }

        function test_device_rows_data() {
            return [
                { tag: "meeting, zh", writes: {}, mic: "会议麦克风", speaker: "会议扬声器",
                  mic_value: "KelvraVirtualMic" },
                { tag: "meeting, en", writes: { ui_english: true }, mic: "Meeting mic", speaker: "Meeting speaker",
                  mic_value: "KelvraVirtualMic" },
                { tag: "venue, zh", page: 2, writes: { venue_input_device_label: "Mixer", venue_output_device_label: "Hall" },
                  mic: "采集设备", speaker: "播报扬声器", mic_value: "Mixer", output: "Hall" },
                { tag: "venue, en", page: 2, language: "en",
                  writes: { venue_input_device_label: "Mixer", venue_output_device_label: "" },
                  mic: "Capture device", speaker: "Playback speaker", mic_value: "Mixer", output: "" },
            ]
        }
        function test_device_rows(data) {
            if (data.language)
                Lang.select_language(data.language)
            win.active_page = data.page || 0
            set_all(data.writes)
            compare(caption("meeting_mic_row").text, data.mic)
            compare(caption("meeting_speaker_row").text, data.speaker)
            const mic = part("meeting_mic_value")
            compare(mic.text, data.mic_value)
            compare(mic.font.family, "monospace")
            compare(mic.font.pixelSize, 13)
            compare(A11yProbe.name(mic), data.mic_value)
            compare(part("meeting_mic_row").height, 52)
            compare(part("meeting_speaker_row").height, 51)
            const chip_slot = part("meeting_speaker_slot")
            const text_slot = part("output_device_slot")
            compare(chip_slot.active, data.output === undefined)
            compare(text_slot.active, data.output !== undefined)
            if (data.output !== undefined) {
                compare(text_slot.item.text, data.output)
                compare(text_slot.item.font.family, "monospace")
                compare(text_slot.item.height, 51)
            }
        }

        function test_long_names_are_cut_at_the_cell() {
            win.meeting_mic_label = "A microphone name far longer than any meeting app card is ever wide, repeated, repeated"
            const mic = part("meeting_mic_value")
            compare(mic.elide, Text.ElideRight)
            verify(mic.truncated)
            compare(mic.width, 694 - 186)
        }

        function test_meeting_speaker_chip_names_the_route() {
            const chip = part("MeetingSpeakerChip").chip
            compare(chip.text, "你的耳机 · 在 Kelvra 中采集会议应用")
            win.hifi_cable_ready = true
            compare(chip.text, "你的耳机 · 在 Kelvra 中采集会议应用")
            win.listen_via_meeting_bus = true
            compare(chip.text, "Hi-Fi Cable")
            // The same chip, and the incoming audio row is gone.
            compare(part("MeetingSpeakerChip").chip, chip)
            compare(part("incoming_audio_slot").active, false)
            win.ui_english = true
            compare(chip.text, "Hi-Fi Cable")
            win.hifi_cable_ready = false
            compare(chip.text, "Your headphones · capture meeting app in Kelvra")
            compare(A11yProbe.name(chip), "Your headphones · capture meeting app in Kelvra")
            compare(part("incoming_audio_slot").active, true)
            compare(chip.x, -8)
            compare(chip.y, 9.5)
        }

        function test_route_chips_open_their_picker_data() {
            return [{ tag: "meeting speaker", chip: "MeetingSpeakerChip", role: 6 },
                    { tag: "incoming audio", chip: "source_value", role: 5 }]
        }
        function test_route_chips_open_their_picker(data) {
            const chip = part(data.chip).chip
            const other = part(data.chip === "source_value" ? "MeetingSpeakerChip" : "source_value").chip
            mouseClick(chip)
            compare(win.device_picker_open, true)
            compare(win.device_picker_role, data.role)
            compare(chip.expanded, true)
            compare(other.expanded, false)
            // Again: the picker closes.
            mouseClick(chip)
            compare(win.device_picker_open, false)
            compare(chip.expanded, false)
            for (const busy of ["audio_preparing", "venue_running"]) {
                win[busy] = true
                compare(chip.enabled, false, busy)
                mouseClick(chip)
                A11yProbe.press(chip)
                compare(win.device_picker_open, false, busy)
                win[busy] = false
            }
        }

        function test_source_chip_shows_the_chosen_source() {
            win.source_options = ["关闭", "Zoom Meetings"]
            win.source_index = 1
            const chip = part("source_value").chip
            compare(chip.text, "Zoom Meetings")
            compare(A11yProbe.role(chip), Accessible.Button)
            compare(A11yProbe.name(chip), "Zoom Meetings")
            win.source_index = 5
            compare(chip.text, "")
            compare(chip.width, 40)
            compare(A11yProbe.name(chip), "对方声音来源")
            mouseClick(chip)
            compare(win.device_picker_role, 5)
        }

        function test_incoming_row_texts_and_install_link() {
            const row = part("HomePanelPart12")
            compare(caption("HomePanelPart12").text, "对方声音来源")
            compare(findChild(row, "row_icon").name, "monitor")
            compare(part("install_hifi_slot").active, false)
            win.hifi_cable_missing = true
            compare(part("InstallHiFiButton").text, "安装 Hi-Fi")
            win.ui_english = true
            compare(caption("HomePanelPart12").text, "Incoming audio")
            compare(part("InstallHiFiButton").text, "Install Hi-Fi")
            // Hi-Fi Cable ready without the meeting bus keeps the row.
            win.hifi_cable_missing = false
            win.hifi_cable_ready = true
            compare(part("incoming_audio_slot").active, true)
            compare(part("install_hifi_slot").active, false)
        }

        function test_narrow_row_keeps_the_install_link_at_64() {
            win.hifi_cable_missing = true
            const row = part("HomePanelPart12")
            // Below a free width of 64 the chip area closes.
            row.width = 240
            polish.settle(this, scene)
            compare(part("install_hifi_slot").width, 64)
            compare(part("source_value").width, 0)
            verify(part("source_value").chip.width <= 8)
        }

        function test_colours_follow_the_scheme() {
            const divider = part("incoming_audio_slot").item.children[0]
            verify(Qt.colorEqual(caption("HomePanelPart12").color, "#6b6b6b"))
            verify(Qt.colorEqual(divider.color, "#e5e5e5"))
            verify(Qt.colorEqual(part("meeting_mic_value").color, "#111111"))
            verify(Qt.colorEqual(card().color, "#ffffff"))
            Theme.dark = true
            verify(Qt.colorEqual(caption("HomePanelPart12").color, "#a1a1a1"))
            verify(Qt.colorEqual(divider.color, "#363636"))
            verify(Qt.colorEqual(part("meeting_mic_value").color, "#ececec"))
            verify(Qt.colorEqual(card().color, "#2a2a2a"))
            win.hifi_cable_missing = true
            verify(Qt.colorEqual(findChild(part("InstallHiFiButton"), "label").color, "#5a8cf0"))
        }
    }
}
