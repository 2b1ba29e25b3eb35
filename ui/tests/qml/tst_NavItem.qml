import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 300
    height: 200

    TestCase {
        name: "NavItem"
        when: windowShown

        Pixels {
            id: pixels
        }

        Component {
            id: nav_component
            NavItem {
                width: 232
                text: "Meeting translation"
            }
        }
        Component {
            id: spy_component
            SignalSpy {
                signalName: "clicked"
            }
        }
        Component {
            id: scope_component
            KeyScope {}
        }

        function cleanup() {
            Theme.dark = false
        }


        function test_label_starts_after_the_icon_place_data() {
            return [{ tag: "icon", icon: "wave", x: 38, width: 184 }, { tag: "no icon", icon: "", x: 10, width: 212 },
                    { tag: "unknown icon", icon: "Wave", x: 38, width: 184 }]
        }
        function test_label_starts_after_the_icon_place(data) {
            const item = createTemporaryObject(nav_component, scene, { icon: data.icon })
            const label = findChild(item, "label")
            compare(label.mapToItem(item, 0, 0).x, data.x)
            compare(label.width, data.width)
            compare(label.height, 36)
            const icon = findChild(item, "icon")
            compare(icon.mapToItem(item, 0, 0), Qt.point(10, 9))
            compare(icon.path !== "", data.icon === "wave")
        }

        function test_long_label_is_elided() {
            const item = createTemporaryObject(nav_component, scene, { text: "A very long recent session title ".repeat(4) })
            verify(findChild(item, "label").truncated)
            compare(item.width, 232)
            compare(item.height, 36)
        }

        function test_selection_tint_wins_over_hover_data() {
            return [{ tag: "light", dark: false }, { tag: "dark", dark: true }]
        }
        function test_selection_tint_wins_over_hover(data) {
            Theme.dark = data.dark
            const item = createTemporaryObject(nav_component, scene, { text: "" })
            mouseMove(item, 100, 18)
            verify(pixels.over_white(grabImage(item).pixel(200, 18), Theme.tint_faint))
            item.selected = true
            verify(pixels.over_white(grabImage(item).pixel(200, 18), Theme.tint_light))
            compare(findChild(item, "label").font.weight, Font.Medium)
            mouseMove(scene, 290, 190)
            verify(pixels.over_white(grabImage(item).pixel(200, 18), Theme.tint_light))
        }

        function test_activation_even_when_selected() {
            const item = createTemporaryObject(nav_component, scene, { selected: true })
            const spy = createTemporaryObject(spy_component, scene, { target: item })
            mouseClick(item)
            compare(spy.count, 1)
            verify(item.selected)
            item.accessiblePressAction()
            compare(spy.count, 2)
            compare(item.Accessible.role, Accessible.Button)
            compare(item.Accessible.name, "Meeting translation")
        }

        function test_space_and_return_activate_other_keys_travel_on() {
            const scope = createTemporaryObject(scope_component, scene)
            const item = createTemporaryObject(nav_component, scope)
            const spy = createTemporaryObject(spy_component, scene, { target: item })
            scope.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(item.focused)
            scope.keys_seen = 0
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Enter)
            compare(spy.count, 3)
            compare(scope.keys_seen, 0)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Down)
            compare(spy.count, 3)
            compare(scope.keys_seen, 2)
            verify(findChild(item, "focus_ring").visible)
        }
    }
}
