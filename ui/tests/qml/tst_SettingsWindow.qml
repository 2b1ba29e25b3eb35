import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The settings panel on the real root: geometry from the window size,
// colours, the page and header slots by page, what the entries and the
// close actions write, the focus request rule and the Tab trap.
Item {
    id: scene
    width: 1000
    height: 700

    TestCase {
        name: "SettingsWindow"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        property var win: null

        function init() {
            failOnWarning(/.*/)
            scene.width = 1000
            scene.height = 700
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.settings_open = true
            wait(0)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function shell() {
            return findChild(win, "SettingsWindow").item
        }

        function part(name) {
            return findChild(shell(), name)
        }

        function test_panel_geometry_data() {
            return [
                { tag: "large", w: 1000, h: 700, rect: [110, 60, 780, 580] },
                { tag: "small", w: 700, h: 500, rect: [40, 35, 620, 430] }
            ]
        }
        function test_panel_geometry(data) {
            scene.width = data.w
            scene.height = data.h
            const panel = part("panel")
            compare([panel.x, panel.y, panel.width, panel.height], data.rect)
            compare(part("navigation_column").width, 200)
            compare(part("content_column").width, data.rect[2] - 202)
            compare(part("header_row").width, data.rect[2] - 202 - 56)
        }

        function test_colours_data() {
            return [
                { tag: "light", dark: false, backdrop: "#61111111", panel: "#ffffff" },
                { tag: "dark", dark: true, backdrop: "#99000000", panel: "#2a2a2a" }
            ]
        }
        function test_colours(data) {
            Theme.dark = data.dark
            verify(Qt.colorEqual(shell().color, data.backdrop))
            verify(Qt.colorEqual(part("panel").color, data.panel))
            waitForRendering(shell())
            let image = grabImage(scene)
            // Opaque panel: its own colour at its centre's left empty side.
            verify(Qt.colorEqual(image.pixel(700, 600), data.panel), String(image.pixel(700, 600)))
        }

        function test_slots_by_page_data() {
            return [
                { tag: "service", page: 0, slot: "service_page_slot", button: "", header: 56, zh: "翻译服务" },
                { tag: "devices", page: 1, slot: "audio_devices_page_slot", button: "refresh_devices_slot",
                  header: 62, zh: "音频设备" },
                { tag: "general", page: 2, slot: "general_page_slot", button: "", header: 56, zh: "通用" },
                { tag: "usage", page: 4, slot: "account_page_slot", button: "settings_refresh_slot",
                  header: 56, zh: "API 用量" },
                { tag: "beyond", page: 7, slot: "", button: "settings_refresh_slot", header: 56, zh: "" },
                { tag: "negative", page: -1, slot: "", button: "", header: 56, zh: "" }
            ]
        }
        function test_slots_by_page(data) {
            win.settings_page = data.page
            for (const name of ["service_page_slot", "audio_devices_page_slot", "account_page_slot",
                                "general_page_slot", "settings_refresh_slot", "refresh_devices_slot"])
                compare(part(name).active, name === data.slot || name === data.button, name)
            compare(part("header_area").height, data.header)
            compare(part("title").text, data.zh)
            for (let i = 0; i < 5; ++i)
                compare(part("nav_entry_" + i).selected, i === data.page)
        }

        function test_english_title() {
            Lang.select_language("en")
            win.settings_page = 4
            compare(part("title").text, "API usage")
            compare(part("close_button").Accessible.name, "Close settings")
        }

        function test_entries_data() {
            return [
                { tag: "general signed in", entry: 2, signed_in: true, syncs: 0 },
                { tag: "account signed in", entry: 3, signed_in: true, syncs: 1 },
                { tag: "usage signed in", entry: 4, signed_in: true, syncs: 1 },
                { tag: "account signed out", entry: 3, signed_in: false, syncs: 0 }
            ]
        }
        function test_entries(data) {
            win.signed_in = data.signed_in
            mouseClick(part("nav_entry_" + data.entry))
            compare(win.settings_page, data.entry)
            verify(win.settings_open)
            compare(win.bridge.calls_of("sync_account").length, data.syncs)
        }

        function test_closing_data() {
            return [
                { tag: "close button" }, { tag: "Return" }, { tag: "screen reader" },
                { tag: "backdrop" }, { tag: "panel" }
            ]
        }
        function test_closing(data) {
            const button = part("close_button")
            if (data.tag === "close button")
                mouseClick(button)
            else if (data.tag === "Return") {
                button.forceActiveFocus()
                keyClick(Qt.Key_Return)
            } else if (data.tag === "screen reader")
                verify(A11yProbe.press(button))
            else if (data.tag === "backdrop")
                mouseClick(scene, 109, 300)
            else
                mouseClick(scene, 111, 300)
            compare(win.settings_open, data.tag === "panel")
        }

        function test_focus_request_data() {
            return [
                { tag: "free", blocked: false, picker: "", moves: true },
                { tag: "blocked", blocked: true, picker: "", moves: false },
                { tag: "device picker", blocked: false, picker: "device_picker_open", moves: false },
                { tag: "voice picker", blocked: false, picker: "voice_picker_open", moves: false }
            ]
        }
        function test_focus_request(data) {
            // The panel opens on its close button; the request brings the
            // keys back to it from elsewhere in the panel.
            const button = part("close_button")
            verify(button.activeFocus)
            part("nav_entry_2").forceActiveFocus()
            win.settings_focus_blocked = data.blocked
            if (data.picker)
                win[data.picker] = true
            verify(!button.activeFocus)
            win.settings_focus_request = 1
            compare(button.activeFocus, data.moves)
            if (data.moves)
                return
            // Back to 0 asks for nothing.
            win.settings_focus_blocked = false
            win[data.picker || "device_picker_open"] = false
            win.settings_focus_request = 0
            verify(!button.activeFocus)
        }

        function test_tab_stays_inside() {
            verify(part("close_button").activeFocus, "the close button at start")
            for (let i = 0; i < 5; ++i) {
                keyClick(Qt.Key_Tab)
                verify(part("nav_entry_" + i).activeFocus, "entry " + i)
            }
            // Past the last entry Tab walks the page's controls and comes
            // back to the start without leaving the panel.
            let presses = 0
            while (!part("close_button").activeFocus && presses < 60) {
                keyClick(Qt.Key_Tab)
                verify(inside_shell(scene.Window.activeFocusItem), "left the panel after " + presses)
                ++presses
            }
            verify(part("close_button").activeFocus, "wraps forward")
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            const last = scene.Window.activeFocusItem
            verify(inside_shell(last), "wraps back")
            verify(last.activeFocusOnTab, "wraps back to a control, not to " + last)
        }

        // The control that opened the panel takes the focus back when it
        // closes, however it closes.
        function test_focus_returns_to_the_opener_data() {
            return [{ tag: "close button" }, { tag: "Escape" }, { tag: "backdrop" }]
        }
        function test_focus_returns_to_the_opener(data) {
            win.settings_open = false
            wait(0)
            const opener = findChild(findChild(win, "MainView").item, "settings_entry")
            opener.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            wait(0)
            verify(win.settings_open)
            verify(inside_shell(scene.Window.activeFocusItem), "the panel takes the focus")
            if (data.tag === "close button") {
                part("close_button").forceActiveFocus()
                keyClick(Qt.Key_Return)
            } else if (data.tag === "Escape") {
                keyClick(Qt.Key_Escape)
            } else {
                mouseClick(scene, 109, 300)
            }
            wait(0)
            verify(!win.settings_open)
            verify(opener.activeFocus, "the focus is on " + scene.Window.activeFocusItem)
        }

        function test_tab_request_moves_forward_presses_to_the_start_data() {
            return [
                { tag: "forward", backward: false, picker: "", moves: true },
                { tag: "backward", backward: true, picker: "", moves: false },
                { tag: "picker open", backward: false, picker: "voice_picker_open", moves: false }
            ]
        }
        function test_tab_request_moves_forward_presses_to_the_start(data) {
            part("nav_entry_2").forceActiveFocus()
            if (data.picker)
                win[data.picker] = true
            win.tab_focus_backward = data.backward
            win.tab_focus_request = win.tab_focus_request + 1
            compare(part("close_button").activeFocus, data.moves)
        }

        function inside_shell(item) {
            for (let at = item; at; at = at.parent) {
                if (at === shell())
                    return true
            }
            return false
        }
    }
}
