import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The sidebar's language and theme toggles on the real root: each writes
// its state before it tells the program, keys repeat, the pointer leaves
// the focus alone, and hover and press tint the button.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "SidebarToggles"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        property var win: null
        // What the window held when each callback came.
        property var seen: []

        Polish {
            id: polish
        }

        function init() {
            failOnWarning(/.*/)
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            seen = []
            win.bridge.on_invoke = (name, args) => {
                if (name === "change_interface_language" || name === "save_dark_mode")
                    seen.push([name, args[0], win.ui_english, Theme.dark])
            }
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function toggle(name) {
            polish.settle(this, scene)
            return findChild(findChild(win, "MainView").item, name)
        }

        function test_state_is_written_before_the_single_callback() {
            mouseClick(toggle("language_button"))
            compare(seen, [["change_interface_language", true, true, false]])
            mouseClick(toggle("theme_button"))
            compare(seen[1], ["save_dark_mode", true, true, true])
            compare(seen.length, 2)
            compare(toggle("theme_button").icon, "sun")
            compare(toggle("language_button").text, "中")
        }

        // Held keys repeat, and modifiers are not looked at.
        function test_auto_repeat_and_modifiers_activate_again_data() {
            return [{ tag: "language", name: "language_button" }, { tag: "theme", name: "theme_button" }]
        }
        function test_auto_repeat_and_modifiers_activate_again(data) {
            toggle(data.name).forceActiveFocus()
            keyPress(Qt.Key_Space)
            keyPress(Qt.Key_Space, Qt.NoModifier, -1)
            keyRelease(Qt.Key_Space)
            keyClick(Qt.Key_Return, Qt.ShiftModifier)
            compare(seen.map(call => call[1]), [true, false, true])
            keyClick(Qt.Key_Tab)
            compare(seen.length, 3)
        }

        function test_geometry_and_focus_ring_data() {
            return [{ tag: "language", name: "language_button", x: 150 }, { tag: "theme", name: "theme_button", x: 192 }]
        }
        function test_geometry_and_focus_ring(data) {
            const button = toggle(data.name)
            compare([button.x, button.y, button.width, button.height], [data.x, 0, 40, 36])
            const ring = findChild(button, "focus_ring")
            compare([ring.x, ring.y, ring.width, ring.height, ring.border.width, ring.radius], [-3, -3, 46, 42, 3, 12])
            mouseMove(button, 20, 18)
            verify(!ring.visible)
            mouseClick(button)
            verify(!button.activeFocus)
            verify(!ring.visible)
            // Focus given after the click shows no ring until a key comes.
            button.forceActiveFocus(Qt.TabFocusReason)
            verify(!ring.visible)
            keyClick(Qt.Key_F13)
            verify(ring.visible)
        }

        function test_hover_and_press_tints_data() {
            return [{ tag: "light", dark: false, hover: "#0d111111", press: "#17111111" },
                    { tag: "dark", dark: true, hover: "#0dececec", press: "#17ececec" }]
        }
        function test_hover_and_press_tints(data) {
            Theme.dark = data.dark
            const button = toggle("language_button")
            const background = findChild(button, "background")
            verify(Qt.colorEqual(background.color, "transparent"))
            mouseMove(button, 20, 18)
            verify(Qt.colorEqual(background.color, data.hover))
            mousePress(button, 20, 18)
            verify(Qt.colorEqual(background.color, data.press))
            mouseRelease(button, 20, 18)
            mouseMove(scene, 700, 400)
            verify(Qt.colorEqual(background.color, "transparent"))
        }
    }
}
