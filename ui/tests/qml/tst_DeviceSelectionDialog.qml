import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test
import "root_items.js" as RootItems

// The device card at the chips on the real root, with a bridge that
// records the callbacks.
TestCase {
    name: "DeviceSelectionDialog"
    width: 1000
    height: 760
    visible: true
    when: windowShown

    Component {
        id: root_component
        MainRoot {
            width: 1000
            height: 760
        }
    }
    Component {
        id: bridge_component
        RecordingBridge {}
    }

    property var bridge: null

    readonly property var three_rows: ["系统默认", "USB Microphone", "Built-in Microphone"]

    function device_names(count) {
        const names = []
        for (let i = 0; i < count; ++i)
            names.push("Device " + i)
        return names
    }

    // The six chips where the meeting page puts them, far enough apart.
    readonly property var chips: ({
        microphone_chip_rect: Qt.rect(300, 100, 120, 32),
        speakers_chip_rect: Qt.rect(440, 100, 120, 32),
        venue_input_chip_rect: Qt.rect(300, 660, 120, 32),
        venue_output_chip_rect: Qt.rect(440, 660, 120, 32),
        incoming_audio_chip_rect: Qt.rect(580, 600, 120, 32),
        meeting_speaker_chip_rect: Qt.rect(720, 600, 120, 32),
    })

    function make_root(values) {
        bridge = createTemporaryObject(bridge_component, this)
        const win = createTemporaryObject(root_component, this, { bridge: bridge })
        // After the first frame, so the chips' own reports are in.
        waitForRendering(win)
        RootItems.assign(win, Object.assign({ microphone_rows: three_rows }, values || {}))
        waitForRendering(win)
        RootItems.assign(win, chips)
        if (values)
            RootItems.assign(win, values)
        return win
    }

    function dialog_of(win) {
        const layer = RootItems.child_named(RootItems.child_named(win, "content_key_scope"), "DeviceSelectionDialog")
        return layer.active ? layer.item : null
    }

    function open(win, inputs, role) {
        win.open_device_picker(inputs, role)
        bridge.clear()
        return dialog_of(win)
    }

    function card(dialog) {
        return findChild(dialog, "card")
    }

    function text_of(dialog, name) {
        return findChild(dialog, name).text
    }

    function cleanup() {
        Theme.dark = false
        Lang.select_language("")
    }

    function test_three_rows_fit_and_the_card_drops_from_the_chip() {
        const win = make_root()
        const dialog = open(win, true, 1)
        const explanation = findChild(dialog, "explanation")
        verify(explanation.implicitHeight > 0)
        compare(card(dialog).height, explanation.implicitHeight + 10 + 120 + 58)
        compare(card(dialog).width, 334)
        compare(card(dialog).x, 300)
        compare(card(dialog).y, win.device_picker_y)
        compare(findChild(dialog, "device_list").height, 120)
        verify(!findChild(dialog, "device_list").list_overflow)
        // The window keeps the card's place.
        compare(win.device_picker_card_x, 300)
        compare(win.device_picker_card_y, card(dialog).y)
        compare(win.device_picker_card_height, card(dialog).height)
    }

    function test_long_lists_are_capped_and_scroll_data() {
        return [
            { tag: "580 below a high chip", anchor: Qt.rect(300, 40, 120, 32), expected: () => 580 },
            { tag: "the space below a low chip", anchor: Qt.rect(300, 460, 120, 32),
              expected: () => 760 - (460 + 32 + 6) - 10 },
        ]
    }
    function test_long_lists_are_capped_and_scroll(data) {
        const win = make_root({ microphone_rows: device_names(30), microphone_chip_rect: data.anchor })
        const dialog = open(win, true, 1)
        compare(card(dialog).height, data.expected())
        const list = findChild(dialog, "device_list")
        verify(list.list_overflow)
        const explanation_box = findChild(dialog, "explanation_box")
        compare(explanation_box.y + explanation_box.height, card(dialog).height - 7)
        compare(win.device_picker_card_height, data.expected())
    }

    function test_horizontal_place_data() {
        return [
            { tag: "chip left of 262", width: 1000, anchor_x: 40, x: 262 },
            { tag: "chip near the right edge", width: 1000, anchor_x: 900, x: 1000 - 344 },
            { tag: "window narrower than 606", width: 560, anchor_x: 400, x: 262 },
        ]
    }
    function test_horizontal_place(data) {
        const win = make_root({ width: data.width, microphone_chip_rect: Qt.rect(data.anchor_x, 100, 120, 32) })
        compare(card(open(win, true, 1)).x, data.x)
    }

    function test_session_and_listen_roles_open_upwards_data() {
        return [
            { tag: "role 3", inputs: true, role: 3 },
            { tag: "role 4", inputs: false, role: 4 },
            { tag: "role 5", inputs: false, role: 5 },
            { tag: "role 6", inputs: false, role: 6 },
        ]
    }
    function test_session_and_listen_roles_open_upwards(data) {
        const win = make_root({ output_devices: device_names(30), source_options: device_names(30),
                                microphone_rows: device_names(30), is_windows: true })
        const dialog = open(win, data.inputs, data.role)
        const anchor_y = win.device_picker_y
        const rows = findChild(dialog, "device_list").row_count
        const natural = findChild(dialog, "explanation").implicitHeight + 10 + 40 * rows + 58
        compare(card(dialog).y + card(dialog).height, anchor_y)
        compare(card(dialog).height, Math.min(natural, anchor_y - 54, 580))
    }

    function test_upwards_short_of_space() {
        const win = make_root({ source_options: device_names(12), incoming_audio_chip_rect: Qt.rect(580, 306, 120, 32) })
        const dialog = open(win, false, 5)
        // Anchor 300: 246 left above it, the card's top at 54.
        compare(win.device_picker_y, 300)
        compare(card(dialog).height, 246)
        compare(card(dialog).y, 54)
    }

    function test_chip_areas_switch_and_close() {
        const win = make_root({ output_devices: ["Speakers", "Headphones"] })
        const dialog = open(win, false, 2)
        compare(text_of(dialog, "title"), "我的扬声器")
        mouseClick(findChild(dialog, "microphone_chip_area"))
        verify(win.device_picker_open)
        compare(dialog_of(win), dialog)
        compare(win.device_picker_role, 1)
        verify(win.device_picker_inputs)
        compare(text_of(dialog, "title"), "我的麦克风")
        compare(text_of(dialog, "explanation"), "用于翻译你自己讲话的输入设备。")
        compare(findChild(dialog, "device_list").row_count, 3)
        compare(bridge.calls, ["refresh_audio_devices()"])
        mouseClick(findChild(dialog, "microphone_chip_area"))
        verify(!win.device_picker_open)
        compare(win.microphone_index, 0)
    }

    function test_chip_areas_present_by_their_conditions_data() {
        const all = ["microphone_chip_area", "speakers_chip_area", "meeting_speaker_chip_area",
                     "incoming_audio_chip_area", "venue_input_chip_area", "venue_output_chip_area"]
        return [
            { tag: "meeting page, route incomplete", state: { is_windows: true }, shown: all },
            { tag: "route complete", state: { is_windows: true, hifi_cable_ready: true, listen_via_meeting_bus: true },
              shown: all.filter(name => name !== "incoming_audio_chip_area") },
            { tag: "not the cable's system", state: { is_windows: false },
              shown: ["microphone_chip_area", "speakers_chip_area", "venue_input_chip_area", "venue_output_chip_area"] },
            { tag: "translating", state: { is_windows: true, translation_running: true },
              shown: ["venue_input_chip_area", "venue_output_chip_area"] },
            { tag: "venue page", state: { is_windows: true, active_page: 2 },
              shown: ["microphone_chip_area", "speakers_chip_area", "venue_input_chip_area", "venue_output_chip_area"] },
            { tag: "records page", state: { is_windows: true, active_page: 1 }, shown: [] },
        ]
    }
    function test_chip_areas_present_by_their_conditions(data) {
        const win = make_root(data.state)
        const dialog = open(win, true, 1)
        verify(dialog !== null)
        const all = ["microphone_chip_area", "speakers_chip_area", "meeting_speaker_chip_area",
                     "incoming_audio_chip_area", "venue_input_chip_area", "venue_output_chip_area"]
        for (const name of all)
            compare(findChild(dialog, name).visible, data.shown.indexOf(name) >= 0, name)
    }

    function test_hidden_chip_click_reaches_the_backdrop() {
        const win = make_root({ translation_running: true })
        const dialog = open(win, true, 3)
        mouseClick(dialog, 310, 110)
        verify(!win.device_picker_open)
        compare(win.device_picker_role, 3)
        compare(bridge.calls, [])
    }

    function test_refresh_by_page_data() {
        return [
            { tag: "meeting", state: {}, call: "refresh_audio_devices()" },
            { tag: "venue", state: { active_page: 2 }, call: "refresh_venue_devices()" },
        ]
    }
    function test_refresh_by_page(data) {
        const win = make_root(data.state)
        const dialog = open(win, true, 1)
        mouseClick(findChild(dialog, "refresh_button"))
        compare(bridge.calls, [data.call])
        verify(win.device_picker_open)
        compare(A11yProbe.role(findChild(dialog, "refresh_button")), Accessible.Button)
        compare(A11yProbe.role(findChild(dialog, "device_list").view), Accessible.List)
    }

    // Roles 5 and 6 follow the window's language switch, the others the
    // translation language; the two are independent.
    function test_texts_follow_two_switches_data() {
        return [
            { tag: "role 6, window English", role: 6, ui_english: true, language: "",
              title: "Meeting speaker", explanation: "Use the same speaker in your meeting app.", refresh: "刷新" },
            { tag: "role 6, window Chinese", role: 6, ui_english: false, language: "en",
              title: "会议扬声器", explanation: "请在会议软件中选择相同的扬声器。", refresh: "Refresh" },
            { tag: "role 5, window English", role: 5, ui_english: true, language: "",
              title: "Incoming audio", explanation: "Choose the system or app audio to translate.", refresh: "刷新" },
            { tag: "role 5, window Chinese", role: 5, ui_english: false, language: "",
              title: "对方声音来源", explanation: "选择需要翻译的系统或应用声音。", refresh: "刷新" },
            { tag: "role 1, translated English", role: 1, inputs: true, ui_english: false, language: "en",
              title: "My microphone", explanation: "Input device used to translate what you say.", refresh: "Refresh" },
            { tag: "role 1, window English only", role: 1, inputs: true, ui_english: true, language: "",
              title: "我的麦克风", explanation: "用于翻译你自己讲话的输入设备。", refresh: "刷新" },
            { tag: "role 4", role: 4, ui_english: false, language: "en",
              title: "My speakers", explanation: "Their translated voice plays here. Kelvra virtual devices are hidden.",
              refresh: "Refresh" },
            { tag: "venue input", role: 3, inputs: true, venue: true, ui_english: false, language: "",
              title: "采集设备", explanation: "用于采集现场话筒或调音台的发言声音。", refresh: "刷新" },
            { tag: "venue output", role: 2, venue: true, ui_english: false, language: "en",
              title: "Playback speaker",
              explanation: "Translated speech plays here; Kelvra virtual audio devices are excluded.", refresh: "Refresh" },
        ]
    }
    function test_texts_follow_two_switches(data) {
        verify(Lang.select_language(data.language))
        const win = make_root({ ui_english: data.ui_english, active_page: data.venue ? 2 : 0 })
        const dialog = open(win, !!data.inputs, data.role)
        compare(text_of(dialog, "title"), data.title)
        compare(text_of(dialog, "explanation"), data.explanation)
        const refresh = findChild(dialog, "refresh_button")
        compare(refresh.text, data.refresh)
        compare(refresh.width, data.ui_english ? 96 : 78)
        compare(findChild(dialog, "title").width, data.ui_english ? 194 : 212)
    }

    function test_a_row_applies_and_closes_and_the_backdrop_changes_nothing() {
        const win = make_root()
        let dialog = open(win, true, 1)
        const list = findChild(dialog, "device_list")
        verify(list.first_row_dimmed)
        compare(list.selected_row, 0)
        mouseClick(dialog, 900, 700)
        verify(!win.device_picker_open)
        compare(win.microphone_index, 0)
        compare(bridge.calls, [])
        dialog = open(win, true, 1)
        mouseClick(findChild(dialog, "device_list").row_at(2))
        verify(!win.device_picker_open)
        compare(win.microphone_index, 2)
        compare(bridge.calls, ["change_microphone(2)"])
    }

    function test_empty_list_keeps_its_least_height() {
        const win = make_root({ microphone_rows: [] })
        const dialog = open(win, true, 1)
        compare(findChild(dialog, "device_list").row_count, 0)
        compare(findChild(dialog, "device_list").height, 50)
    }

    // The anchored card for the microphone chip, for looking at.
    function test_screenshots_data() {
        return [
            { tag: "light-zh", dark: false, language: "" },
            { tag: "light-en", dark: false, language: "en" },
            { tag: "dark-zh", dark: true, language: "" },
            { tag: "dark-en", dark: true, language: "en" },
        ]
    }
    function test_screenshots(data) {
        Theme.dark = data.dark
        verify(Lang.select_language(data.language))
        const win = make_root({ ui_english: data.language === "en", microphone_index: 1 })
        open(win, true, 1)
        waitForRendering(win)
        grabImage(win).save("device-card-" + data.tag + ".png")
    }
}
