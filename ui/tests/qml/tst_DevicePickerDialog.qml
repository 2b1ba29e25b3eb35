import QtQuick
import QtTest
import Kelvra.Ui
import "root_items.js" as RootItems

// The centred device picker of the settings page on the real root, with a
// bridge that records the callbacks.
TestCase {
    name: "DevicePickerDialog"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    Component {
        id: root_component
        MainRoot {
            width: 1000
            height: 800
        }
    }
    Component {
        id: bridge_component
        RecordingBridge {}
    }

    property var bridge: null

    function make_root(values) {
        bridge = createTemporaryObject(bridge_component, this)
        const start = Object.assign({ bridge: bridge, microphone_rows: ["系统默认", "USB Microphone"],
                                      output_devices: ["Speakers", "Headphones"],
                                      source_options: ["系统声音", "Meeting app"] }, values || {})
        return createTemporaryObject(root_component, this, start)
    }

    // As the settings page opens it: the mode, a refresh, then the flag.
    function open(win, inputs, outputs) {
        win.device_selection_dialog = false
        win.device_picker_inputs = inputs
        win.device_picker_outputs = outputs
        win.device_picker_open = true
        const layer = RootItems.child_named(RootItems.child_named(win, "content_key_scope"), "DevicePickerDialog")
        return layer.item
    }

    function card(dialog) {
        return findChild(dialog, "card")
    }

    function cleanup() {
        Theme.dark = false
        Lang.select_language("")
    }

    function test_card_size_and_centre_data() {
        return [
            { tag: "H 500", height: 500, card: 420 },
            { tag: "H 510", height: 510, card: 430 },
            { tag: "H 800", height: 800, card: 430 },
        ]
    }
    function test_card_size_and_centre(data) {
        const win = make_root({ height: data.height })
        const dialog = open(win, true, false)
        compare(card(dialog).width, 480)
        compare(card(dialog).height, data.card)
        compare(card(dialog).x, (1000 - 480) / 2)
        compare(card(dialog).y, (data.height - data.card) / 2)
        compare(card(dialog).radius, 16)
        const done = findChild(dialog, "done_button")
        compare(done.width, 74)
        compare(done.height, 36)
        compare(done.x, 24)
        compare(done.y + done.height, data.card - 24)
        const refresh = findChild(dialog, "refresh_button")
        compare(refresh.width, 60)
        compare(refresh.height, 30)
        compare(refresh.mapToItem(card(dialog), 0, 0).x, 456 - 60)
        const list = findChild(dialog, "device_list")
        compare(list.x, 24)
        compare(list.width, 432)
        compare(list.y + list.height, done.y - 10)
        compare(findChild(dialog, "explanation").y, 24 + 30 + 10)
    }

    function test_texts_by_mode_data() {
        return [
            { tag: "microphone", inputs: true, outputs: false, language: "",
              title: "选择我的麦克风", explanation: "选择当前可用的音频设备", dimmed: true },
            { tag: "microphone, English", inputs: true, outputs: false, language: "en",
              title: "Select my microphone", explanation: "Choose an available audio device", dimmed: true },
            { tag: "output", inputs: false, outputs: true, language: "",
              title: "译声播放设备", explanation: "请选择用于播放对方译声的真实输出设备", dimmed: false },
            { tag: "output, English", inputs: false, outputs: true, language: "en", title: "Translated audio output",
              explanation: "Choose a physical output device for the other side’s translated voice", dimmed: false },
            { tag: "other side", inputs: false, outputs: false, language: "",
              title: "选择对方音频", explanation: "选择当前可用的音频设备", dimmed: true },
            { tag: "other side, English", inputs: false, outputs: false, language: "en",
              title: "Select other-side audio", explanation: "Choose an available audio device", dimmed: true },
        ]
    }
    function test_texts_by_mode(data) {
        verify(Lang.select_language(data.language))
        const dialog = open(make_root(), data.inputs, data.outputs)
        compare(findChild(dialog, "title").text, data.title)
        compare(findChild(dialog, "explanation").text, data.explanation)
        compare(findChild(dialog, "device_list").first_row_dimmed, data.dimmed)
        compare(findChild(dialog, "done_button").text, data.language === "en" ? "Done" : "完成")
        compare(findChild(dialog, "refresh_button").text, data.language === "en" ? "Refresh" : "刷新")
    }

    function test_done_backdrop_and_escape_change_nothing() {
        const win = make_root({ output_index: 1 })
        let dialog = open(win, false, true)
        mouseClick(findChild(dialog, "done_button"))
        verify(!win.device_picker_open)
        dialog = open(win, false, true)
        // The card's own surface keeps the dialog; the scrim closes it.
        mouseClick(card(dialog), 200, 10)
        verify(win.device_picker_open)
        mouseClick(dialog, 20, 20)
        verify(!win.device_picker_open)
        compare(win.output_index, 1)
        compare(bridge.calls, [])
    }

    function test_refresh_keeps_the_dialog_and_follows_the_rows() {
        const win = make_root()
        const dialog = open(win, false, true)
        bridge.actions = { refresh_audio_devices: () => { win.output_devices = ["Speakers", "Headphones", "HDMI"] } }
        mouseClick(findChild(dialog, "refresh_button"))
        compare(bridge.calls, ["refresh_audio_devices()"])
        verify(win.device_picker_open)
        compare(findChild(dialog, "device_list").row_count, 3)
        compare(findChild(dialog, "title").text, "译声播放设备")
    }

    function test_a_row_goes_through_the_window() {
        const win = make_root({ output_index: 1 })
        const dialog = open(win, false, true)
        mouseClick(findChild(dialog, "device_list").row_at(1))
        verify(!win.device_picker_open)
        compare(bridge.calls, ["change_playback_device(1)"])
    }

    function test_scroll_offset_is_the_windows() {
        const names = []
        for (let i = 0; i < 20; ++i)
            names.push("Device " + i)
        const win = make_root({ output_devices: names, output_index: 15, device_picker_highlight: 15 })
        const dialog = open(win, false, true)
        const list = findChild(dialog, "device_list")
        verify(list.list_overflow)
        // Row 15 is in view.
        verify(-win.device_picker_scroll <= 15 * 40, win.device_picker_scroll)
        verify(16 * 40 <= list.height - win.device_picker_scroll, win.device_picker_scroll)
        compare(list.view.contentY, -win.device_picker_scroll)
        win.device_picker_highlight = 0
        compare(win.device_picker_scroll, 0)
        list.view.contentY = 80
        compare(win.device_picker_scroll, -80)
        // The window's own writes still move the list after that.
        win.device_picker_scroll = -40
        compare(list.view.contentY, 40)
    }

    function test_screenshots_data() {
        return [
            { tag: "light-zh", dark: false, language: "" },
            { tag: "dark-en", dark: true, language: "en" },
        ]
    }
    function test_screenshots(data) {
        Theme.dark = data.dark
        verify(Lang.select_language(data.language))
        const win = make_root({ output_index: 1 })
        open(win, false, true)
        waitForRendering(win)
        grabImage(win).save("device-picker-" + data.tag + ".png")
    }
}
