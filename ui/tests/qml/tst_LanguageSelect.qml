import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 400
    height: 200

    TestCase {
        name: "LanguageSelect"
        when: windowShown

        Pixels {
            id: pixels
        }

        Component {
            id: select_component
            LanguageSelect {
                label: "I speak"
                value: "Chinese"
                width: preferred_width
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

        function test_chevron_counts_in_the_width_and_is_recreated() {
            const select = createTemporaryObject(select_component, scene)
            const caption = findChild(select, "caption")
            const value = findChild(select, "value")
            const chevron = findChild(select, "chevron")
            const texts = caption.implicitWidth + value.implicitWidth
            compare(select.preferred_width, 20 + texts + 6 + 14 + 6)
            compare(chevron.mapToItem(select, 0, 0).x, value.x + value.width + 6)
            const first = chevron.item
            verify(first !== null)
            select.expandable = false
            compare(chevron.item, null)
            compare(select.preferred_width, 20 + texts + 6)
            select.expandable = true
            verify(chevron.item !== null && chevron.item !== first)
            select.spacing = 4
            select.horizontal_padding = 2
            compare(select.preferred_width, 4 + texts + 4 + 14 + 4)
        }

        function test_cells_are_centred_or_packed_at_the_start() {
            const select = createTemporaryObject(select_component, scene)
            select.width = select.preferred_width + 40
            compare(findChild(select, "caption").x, 30)
            select.align_start = true
            compare(findChild(select, "caption").x, 10)
            compare(select.height, 36)
        }

        function test_space_and_return_activate_once_tab_passes() {
            const scope = createTemporaryObject(scope_component, scene)
            const select = createTemporaryObject(select_component, scope)
            const next = createTemporaryObject(select_component, scope, { y: 50 })
            const spy = createTemporaryObject(spy_component, scene, { target: select })
            scope.forceActiveFocus()
            verify(!select.focus_ring_visible)
            keyClick(Qt.Key_Tab)
            verify(select.focus_ring_visible)
            verify(findChild(select, "focus_ring").visible)
            scope.keys_seen = 0
            keyClick(Qt.Key_Space)
            compare(spy.count, 1)
            keyClick(Qt.Key_Return)
            compare(spy.count, 2)
            keyClick(Qt.Key_Space, Qt.ShiftModifier)
            compare(spy.count, 3)
            scope.keys_seen = 0
            keyClick(Qt.Key_Escape)
            compare(scope.keys_seen, 1)
            keyClick(Qt.Key_Tab)
            compare(spy.count, 3)
            verify(!select.focus_ring_visible)
            verify(next.focus_ring_visible)
        }

        function test_click_takes_focus_and_activates() {
            const select = createTemporaryObject(select_component, scene)
            const spy = createTemporaryObject(spy_component, scene, { target: select })
            mouseClick(select)
            compare(spy.count, 1)
            verify(select.focus_ring_visible)
        }

        function test_not_expandable_is_inert() {
            const select = createTemporaryObject(select_component, scene, { expandable: false })
            const spy = createTemporaryObject(spy_component, scene, { target: select })
            mouseClick(select)
            select.accessiblePressAction()
            select.activate()
            compare(spy.count, 0)
            verify(!select.enabled)
            mouseMove(select, 10, 10)
            verify(Qt.colorEqual(grabImage(select).pixel(2, 18), "#ffffff"))
        }

        function test_hover_and_open_tint_the_box() {
            const select = createTemporaryObject(select_component, scene)
            verify(Qt.colorEqual(grabImage(select).pixel(2, 18), "#ffffff"))
            select.open = true
            verify(pixels.over_white(grabImage(select).pixel(2, 18), "#0d111111"))
        }

        function test_accessible_answers() {
            const select = createTemporaryObject(select_component, scene)
            const spy = createTemporaryObject(spy_component, scene, { target: select })
            compare(select.Accessible.role, Accessible.Button)
            compare(select.Accessible.name, "I speak Chinese")
            select.value = ""
            compare(select.Accessible.name, "I speak ")
            select.label = ""
            compare(select.Accessible.name, " ")
            select.accessiblePressAction()
            compare(spy.count, 1)
            verify(findChild(select, "caption").Accessible.ignored)
            verify(findChild(select, "value").Accessible.ignored)
        }

        function test_other_names_reach_the_same_members() {
            const select = createTemporaryObject(select_component, scene)
            select.label_text = "They hear"
            select.value_text = "English"
            select.padding = 4
            compare(select.label, "They hear")
            compare(select.value, "English")
            compare(select.horizontal_padding, 4)
            select.has_focus = true
            verify(select.focus_ring_visible)
            select.enabled = false
            verify(!select.expandable)
        }

        function test_scheme_recolours_the_texts() {
            const select = createTemporaryObject(select_component, scene)
            compare(findChild(select, "value").color, "#111111")
            compare(findChild(select, "caption").color, "#6b6b6b")
            Theme.dark = true
            compare(findChild(select, "value").color, "#ececec")
            compare(findChild(select, "caption").color, "#a1a1a1")
        }
    }
}
