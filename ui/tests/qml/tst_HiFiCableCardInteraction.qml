import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The Hi-Fi Cable card's buttons by keyboard and the reports of its setup
// button's rectangle, on the real root's audio devices page; the device
// cards' answers to assistive technology.
Item {
    id: scene
    width: 1000
    height: 700

    Component {
        id: root_component
        MainRoot {
            anchors.fill: parent
            bridge: PageRecordingBridge {}
        }
    }
    Component {
        id: spy_component
        SignalSpy {
            signalName: "reported"
        }
    }
    Component {
        id: device_card_component
        VirtualDeviceCard {
            width: 500
            device_name: "KelvraVirtualMic"
            description: "Carries the translation into the meeting"
            status_text: "Ready"
        }
    }

    TestCase {
        name: "HiFiCableCardInteraction"
        when: windowShown

        property var win: null

        function init() {
            scene.width = 1000
            scene.height = 700
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.is_windows = true
            win.settings_page = 1
            win.settings_open = true
            wait(0)
            waitForRendering(scene)
        }

        function cleanup() {
            Lang.select_language("")
        }

        function card() {
            return findChild(win, "HiFiCableCard")
        }
        function part(name) {
            return findChild(card(), name)
        }
        function calls(name) {
            return win.bridge.calls_of(name)
        }


        function test_setup_button_reported_once_then_only_when_it_moves() {
            const rect = part("setup_entry_rect")
            verify(rect)
            const spy = createTemporaryObject(spy_component, scene, { target: rect })
            // A relabel of either button moves nothing.
            win.devices_refreshing = true
            wait(0)
            win.hifi_cable_missing = !win.hifi_cable_missing
            wait(0)
            win.devices_refreshing = false
            wait(0)
            compare(spy.count, 0)
            // Scrolling the page moves it.
            const viewport = findChild(win, "audio_devices_viewport")
            viewport.contentY += 40
            compare(spy.count, 1)
            compare(spy.signalArguments[0][1], part("setup_button").mapToItem(null, 0, 0).y)
            // So does a width change.
            scene.width = 800
            tryVerify(() => spy.count >= 2)
            compare(win.audio_setup_entry_width[2], part("setup_button").width)
        }

        function test_a_new_card_reports_again_and_forgets_focus() {
            part("detect_button").forceActiveFocus()
            verify(part("detect_button").focused)
            win.is_windows = false
            tryVerify(() => !card())
            win.audio_setup_entry_x = [0, 0, 0, 0, 0]
            win.is_windows = true
            tryVerify(() => card() !== null)
            compare(win.audio_setup_entry_x[2], part("setup_button").mapToItem(null, 0, 0).x)
            verify(!part("detect_button").focused && !part("setup_button").focused)
        }

        function test_detect_button_keys_data() {
            return [
                { tag: "Space", key: Qt.Key_Space, modifiers: Qt.NoModifier, calls: 1 },
                { tag: "Return", key: Qt.Key_Return, modifiers: Qt.NoModifier, calls: 1 },
                { tag: "Shift+Space", key: Qt.Key_Space, modifiers: Qt.ShiftModifier, calls: 1 },
                { tag: "a letter", key: Qt.Key_A, modifiers: Qt.NoModifier, calls: 0 },
            ]
        }
        function test_detect_button_keys(data) {
            const button = part("detect_button")
            button.forceActiveFocus()
            verify(findChild(button, "focus_ring").visible)
            keyClick(data.key, data.modifiers)
            compare(calls("start_device_detection").length, data.calls)
        }

        function test_space_while_detecting_reaches_nothing() {
            const button = part("detect_button")
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(calls("start_device_detection").length, 1)
            // The program answers with a refresh; the button waits for it.
            win.devices_refreshing = true
            compare(button.opacity, 0.45)
            compare(button.text, "检测中…")
            verify(!findChild(button, "focus_ring").visible)
            const before = win.bridge.calls.length
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(win.bridge.calls.length, before)
            verify(A11yProbe.press(button))
            compare(calls("start_device_detection").length, 1)
        }

        function test_setup_button_keys_also_while_refreshing_data() {
            return [
                { tag: "Space", key: Qt.Key_Space, modifiers: Qt.NoModifier },
                { tag: "Shift+Space", key: Qt.Key_Space, modifiers: Qt.ShiftModifier },
                { tag: "Return", key: Qt.Key_Return, modifiers: Qt.NoModifier },
            ]
        }
        function test_setup_button_keys_also_while_refreshing(data) {
            win.devices_refreshing = true
            part("setup_button").forceActiveFocus()
            keyClick(data.key, data.modifiers)
            verify(win.audio_setup_open)
            compare(win.audio_setup_step, 2)
        }

        // The guide gives the keys back to the button that opened it, whichever
        // way it closes.
        function test_the_guide_returns_the_focus_to_its_opener_data() {
            return [{ tag: "Escape" }, { tag: "closed" }]
        }
        function test_the_guide_returns_the_focus_to_its_opener(data) {
            const setup = part("setup_button")
            setup.forceActiveFocus()
            keyClick(Qt.Key_Space)
            verify(win.audio_setup_open)
            tryVerify(() => findChild(win, "DriverSetupPage") !== null && !setup.activeFocus)
            if (data.tag === "Escape")
                keyClick(Qt.Key_Escape)
            else
                win.audio_setup_open = false
            verify(!win.audio_setup_open)
            tryVerify(() => setup.activeFocus)
            verify(findChild(setup, "focus_ring").visible)
        }

        function test_tab_passes_on_from_both_buttons() {
            const setup = part("setup_button")
            setup.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(part("detect_button").activeFocus)
            keyClick(Qt.Key_Tab)
            verify(!part("detect_button").activeFocus)
            verify(!win.audio_setup_open)
            compare(calls("start_device_detection").length, 0)
        }

        function test_device_card_answers_only_labels() {
            const device = createTemporaryObject(device_card_component, scene)
            const named = A11yProbe.nodes(device).map(node => node.name)
            compare(named, ["KelvraVirtualMic", "Carries the translation into the meeting", "Ready"])
            device.device_name = "KelvraMeetingBus"
            compare(A11yProbe.name(findChild(device, "name")), "KelvraMeetingBus")
            compare(A11yProbe.description(findChild(device, "name")), "")
        }

        function test_hifi_device_card_status_is_the_short_status() {
            win.cable_short_status = "未安装"
            const device = part("hifi_device_card")
            compare(A11yProbe.name(findChild(device, "name")), "Hi-Fi Cable")
            compare(A11yProbe.name(findChild(device, "status")), "未安装")
        }
    }
}
