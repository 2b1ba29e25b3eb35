import QtQuick
import QtTest
import Kelvra.Ui

// Where the root places its popups and what its hidden elements measure.
TestCase {
    name: "RootPlacement"
    width: 400
    height: 300

    Component {
        id: root_component
        MainRoot {}
    }

    Component {
        id: window_component
        MainWindow {}
    }

    Component {
        id: select_component
        LanguageSelect {}
    }

    function make_root() {
        return createTemporaryObject(root_component, this)
    }

    function cleanup() {
        Lang.select_language("")
    }

    function test_language_picker_sits_under_its_button() {
        const win = make_root()
        win.service_name_text_preferred_width = 58
        win.source_language_button_width = 120
        compare(win.service_pill_width, 100)
        compare(win.language_picker_x, 100 + 264 + 29)
        win.language_picker_side = 1
        compare(win.target_language_button_x, 120 + 100 + 293 + 40)
        compare(win.language_picker_x, 553)
        // A session narrows the pill, so the popup moves with it.
        win.translation_running = true
        compare(win.service_pill_width, 78)
        compare(win.language_picker_x, 553 - 22)
    }

    // The hidden buttons measure the header's texts as the visible ones
    // would, without the chevron while a session runs.
    function test_language_button_widths_are_measured_data() {
        return [
            { tag: "Chinese", language: "", running: false },
            { tag: "English", language: "en", running: false },
            { tag: "Chinese, session running", language: "", running: true },
        ]
    }

    function test_language_button_widths_are_measured(data) {
        Lang.select_language(data.language)
        const win = make_root()
        win.translation_running = data.running
        const source = createTemporaryObject(select_component, this, {
            label: win.input_role_label, value: win.source_language_label, expandable: !data.running })
        const target = createTemporaryObject(select_component, this, {
            label: win.output_role_label, value: win.target_language_label, expandable: !data.running })
        verify(source.preferred_width > 60)
        compare(win.source_language_button_width, source.preferred_width)
        compare(win.target_language_button_width, target.preferred_width)
    }

    function test_service_name_is_measured_at_the_window_centre() {
        const win = make_root()
        const short_width = win.service_name_text_preferred_width
        verify(short_width > 0)
        compare(win.service_name_text_min_width, short_width)
        win.current_service_name = "A much longer service name than any real one"
        const long_width = win.service_name_text_preferred_width
        verify(long_width > short_width + 100)
        compare(win.service_pill_width, long_width + 42)
        compare(win.service_name_text_x, (win.current_window_width - long_width) * 0.5)
        verify(win.service_name_text_preferred_height >= 16)
        compare(win.service_name_text_y, (win.current_window_height - win.service_name_text_preferred_height) * 0.5)
    }

    // Roles 1 to 6 open at their anchor, a zero one included; any other
    // role at the default.
    function test_device_picker_placement_data() {
        const anchor = Qt.rect(10, 20, 30, 40)
        return [
            { tag: "no role", role: 0, x: 520, y: 250 },
            { tag: "unknown role", role: 7, x: 520, y: 250 },
            { tag: "role 1, zero anchor", role: 1, anchor: Qt.rect(0, 0, 0, 0), x: 0, y: 6 },
            { tag: "role 2, zero anchor", role: 2, anchor: Qt.rect(0, 0, 0, 0), x: 0, y: 6 },
            { tag: "role 5, zero anchor", role: 5, anchor: Qt.rect(0, 0, 0, 0), x: 0, y: -6 },
            { tag: "role 6, zero anchor", role: 6, anchor: Qt.rect(0, 0, 0, 0), x: 0, y: -6 },
            { tag: "role 1 below", role: 1, anchor: anchor, x: 10, y: 66 },
            { tag: "role 3 over the foot", role: 3, anchor: anchor, x: 10, y: 10 },
            { tag: "role 4 over the foot", role: 4, anchor: anchor, x: 10, y: 10 },
            { tag: "role 6 above", role: 6, anchor: anchor, x: 10, y: 14 },
        ]
    }

    // The anchor member of each picker role, 1 to 6.
    readonly property var picker_anchors: ["", "microphone_chip_rect", "speakers_chip_rect", "venue_input_chip_rect",
                                           "venue_output_chip_rect", "incoming_audio_chip_rect",
                                           "meeting_speaker_chip_rect"]

    function test_device_picker_placement(data) {
        const win = make_root()
        if (data.anchor)
            win[picker_anchors[data.role]] = data.anchor
        win.device_picker_role = data.role
        compare(win.device_picker_x, data.x)
        compare(win.device_picker_y, data.y)
    }

    function test_device_picker_follows_its_default_and_its_anchor() {
        const win = make_root()
        win.device_picker_default_y = 300
        compare(win.device_picker_y, 300)
        win.device_picker_role = 2
        win.speakers_chip_rect = Qt.rect(5, 100, 50, 20)
        compare(win.device_picker_x, 5)
        compare(win.device_picker_y, 126)
        // Only the role's own anchor counts.
        win.microphone_chip_rect = Qt.rect(99, 99, 99, 99)
        compare(win.device_picker_x, 5)
    }

    function test_popup_anchor_centre() {
        const win = make_root()
        // The header's service button reports itself from the start.
        verify(win.popup_anchor_rect.width > 0)
        compare(win.popup_anchor_center_x, win.popup_anchor_rect.x + win.popup_anchor_rect.width / 2)
        compare(win.popup_anchor_center_y, win.popup_anchor_rect.y + 18)
        win.popup_anchor_rect = Qt.rect(10, 20, 30, 40)
        compare(win.popup_anchor_center_x, 25)
        compare(win.popup_anchor_center_y, 40)
    }

    function test_shortcut_is_a_point_at_the_centre() {
        const win = make_root()
        compare(win.shortcut_width, 0)
        compare(win.shortcut_height, 0)
        compare(win.shortcut_x, win.current_window_width * 0.5)
        compare(win.shortcut_y, win.current_window_height * 0.5)
        // A size that is not a number gives way to the other.
        win.shortcut_preferred_height = NaN
        win.shortcut_min_height = 3
        compare(win.shortcut_height, 3)
    }

    function test_window_size_follows_the_preferred_size() {
        const window = createTemporaryObject(window_component, null, { bridge: null })
        compare(window.width, 1280)
        compare(window.height, 880)
        compare(window.minimumWidth, 980)
        compare(window.minimumHeight, 760)
        // A long service name widens the pill, not the window.
        window.root.current_service_name = "A much longer service name than any real one, and longer still"
        compare(window.width, 1280)
        compare(window.minimumWidth, 980)
        window.root.window_preferred_width = 900
        window.root.window_preferred_height = 700
        compare(window.width, 900)
        compare(window.height, 700)
        compare(window.minimumWidth, 900)
        compare(window.minimumHeight, 700)
    }
}
