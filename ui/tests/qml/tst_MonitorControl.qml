import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

Item {
    id: scene
    width: 800
    height: 600

    TestCase {
        name: "MonitorControl"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                width: 800
                height: 600
            }
        }
        Component {
            id: host_component
            // A card row around the control, as the session card places it.
            KeyScope {
                id: host
                property alias control: control
                required property MainRoot root
                x: 40
                y: 50
                MonitorControl {
                    id: control
                    win: host.root
                    x: 20
                    y: 9
                }
            }
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function make() {
            const win = createTemporaryObject(root_component, scene)
            // Beside the root, not in it: the root's own scopes would take
            // the Tab chain.
            const host = createTemporaryObject(host_component, scene, { root: win })
            return { win: win, host: host, control: host.control }
        }

        function test_state_colours_and_names_data() {
            return [
                { tag: "on at 15", on: true, volume: 15, english: true, dark: false,
                  name: "Translated monitoring is on, mix volume 15%" },
                { tag: "on at 0 keeps the tint", on: true, volume: 0, english: true, dark: true,
                  name: "Translated monitoring is on, mix volume 0%" },
                { tag: "on, Chinese", on: true, volume: 72, english: false, dark: false,
                  name: "耳返已开启，混入音量 72%" },
                { tag: "off", on: false, volume: 15, english: true, dark: false,
                  name: "Translated monitoring is off" },
                { tag: "off, Chinese, dark", on: false, volume: 15, english: false, dark: true,
                  name: "耳返已关闭" },
            ]
        }
        function test_state_colours_and_names(data) {
            Theme.dark = data.dark
            if (data.english)
                Lang.select_language("en")
            const made = make()
            made.win.speak_monitor_switch = data.on
            made.win.speak_monitor_volume_percent = data.volume
            const control = made.control
            const ink = data.on ? (data.dark ? "#5a8cf0" : "#2f6feb") : (data.dark ? "#a1a1a1" : "#6b6b6b")
            const tint = data.on ? (data.dark ? "#1a5a8cf0" : "#1a2f6feb") : "transparent"
            verify(Qt.colorEqual(control.color, tint), String(control.color))
            verify(Qt.colorEqual(findChild(control, "icon").stroke_color, ink))
            verify(Qt.colorEqual(findChild(control, "label").color, ink))
            compare(findChild(control, "label").text, data.english ? "Monitor" : "耳返")
            compare(control.Accessible.role, Accessible.Button)
            compare(control.Accessible.name, data.name)
            compare(control.height, 42)
        }

        function test_hover_tints_only_while_off() {
            const made = make()
            const control = made.control
            made.win.speak_monitor_switch = false
            mouseMove(control, 10, 10)
            verify(Qt.colorEqual(control.color, "#0d111111"), String(control.color))
            made.win.speak_monitor_switch = true
            verify(Qt.colorEqual(control.color, "#1a2f6feb"))
            mouseMove(scene, 790, 590)
            made.win.speak_monitor_switch = false
            verify(Qt.colorEqual(control.color, "transparent"))
        }

        function test_width_follows_the_language_and_both_rectangles_follow_the_control() {
            const made = make()
            const control = made.control
            const label = findChild(control, "label")
            compare(control.width, label.implicitWidth + 44)
            const chinese_width = control.width
            compare(made.win.monitor_anchor, Qt.rect(60, 59, chinese_width, 42))
            compare(made.win.coach_target_monitor, Qt.rect(60, 59, chinese_width, 42))

            Lang.select_language("en")
            compare(control.width, label.implicitWidth + 44)
            verify(control.width > chinese_width)
            compare(made.win.monitor_anchor.width, control.width)

            made.host.x = 140
            made.host.y = 250
            const moved = Qt.rect(160, 259, control.width, 42)
            compare(made.win.monitor_anchor, moved)
            compare(made.win.coach_target_monitor, moved)
        }

        function test_activation_closes_the_other_popups_and_toggles_the_panel() {
            const made = make()
            const win = made.win
            win.language_picker_open = true
            win.service_menu_open = true
            win.device_picker_open = true
            win.voice_picker_open = true
            mouseClick(made.control)
            verify(win.monitor_panel_open)
            verify(!win.language_picker_open)
            verify(!win.service_menu_open)
            verify(!win.device_picker_open)
            verify(!win.voice_picker_open)
            made.control.accessiblePressAction()
            verify(!win.monitor_panel_open)
        }

        function test_keys_activate_and_letters_travel_on() {
            const made = make()
            const control = made.control
            // Tab reaches it (the window-wide Tab walk is the focus probe's).
            verify(control.activeFocusOnTab)
            control.forceActiveFocus()
            verify(findChild(control, "focus_ring").visible)
            made.host.keys_seen = 0
            keyClick(Qt.Key_Space)
            verify(made.win.monitor_panel_open)
            // The root's panel opens and takes the keys; Escape closes it.
            verify(!control.activeFocus)
            keyClick(Qt.Key_Escape)
            verify(!made.win.monitor_panel_open)
            control.forceActiveFocus()
            keyClick(Qt.Key_Return)
            verify(made.win.monitor_panel_open)
            made.win.monitor_panel_open = false
            control.forceActiveFocus()
            compare(made.host.keys_seen, 0)
            keyClick(Qt.Key_M)
            compare(made.host.keys_seen, 1)
            verify(!made.win.monitor_panel_open)
        }

        function test_screen_reader_node() {
            const made = make()
            made.win.speak_monitor_switch = true
            made.win.speak_monitor_volume_percent = 37
            const control = made.control
            compare(A11yProbe.role(control), Accessible.Button)
            compare(A11yProbe.name(control), "耳返已开启，混入音量 37%")
            compare(A11yProbe.actions(control).filter(action => action === "Press").length, 1)
            compare(A11yProbe.name(findChild(control, "label")), "耳返")
            verify(A11yProbe.press(control))
            verify(made.win.monitor_panel_open)
            Lang.select_language("en")
            made.win.speak_monitor_switch = false
            compare(A11yProbe.name(control), "Translated monitoring is off")
            compare(A11yProbe.name(findChild(control, "label")), "Monitor")
        }

        function test_venue_page_changes_nothing() {
            const made = make()
            const win = made.win
            win.active_page = 2
            win.language_picker_open = true
            mouseClick(made.control)
            made.control.accessiblePressAction()
            verify(!win.monitor_panel_open)
            verify(win.language_picker_open)
        }
    }
}
