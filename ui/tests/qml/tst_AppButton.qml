import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 300
    height: 200

    TestCase {
        name: "AppButton"
        when: windowShown

        Pixels {
            id: pixels
        }

        Component {
            id: button_component
            AppButton {
                x: 20
                y: 20
                width: 120
                height: 36
                text: "Start"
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


        // Fill, label colour and whether a shadow shows below, per variant and
        // scheme; names are compared exactly.
        function test_variant_look_data() {
            const rows = []
            for (const dark of [false, true]) {
                const scheme = dark ? "dark" : "light"
                const t = (light_value, dark_value) => dark ? dark_value : light_value
                rows.push({ tag: scheme + " primary", dark: dark, variant: "primary", fill: t("#2f6feb", "#5a8cf0"), label: t("#ffffff", "#0e1a33"), shadow: true })
                rows.push({ tag: scheme + " dark", dark: dark, variant: "dark", fill: t("#111111", "#ececec"), label: t("#fafafa", "#1f1f1f"), shadow: false })
                rows.push({ tag: scheme + " danger", dark: dark, variant: "danger", fill: t("#dc2626", "#f06363"), label: t("#fafafa", "#1f1f1f"), shadow: false })
                rows.push({ tag: scheme + " secondary", dark: dark, variant: "secondary", fill: t("#ffffff", "#2a2a2a"), label: t("#111111", "#ececec"), shadow: false })
                rows.push({ tag: scheme + " link", dark: dark, variant: "link", fill: "#00000000", label: t("#2f6feb", "#5a8cf0"), shadow: false })
                rows.push({ tag: scheme + " danger-ghost", dark: dark, variant: "danger-ghost", fill: "#00000000", label: t("#dc2626", "#f06363"), shadow: false })
                rows.push({ tag: scheme + " ghost", dark: dark, variant: "ghost", fill: "#00000000", label: t("#111111", "#ececec"), shadow: false })
                rows.push({ tag: scheme + " Primary", dark: dark, variant: "Primary", fill: "#00000000", label: t("#111111", "#ececec"), shadow: false })
                rows.push({ tag: scheme + " empty", dark: dark, variant: "", fill: "#00000000", label: t("#111111", "#ececec"), shadow: false })
            }
            return rows
        }
        function test_variant_look(data) {
            Theme.dark = data.dark
            const button = createTemporaryObject(button_component, scene, { variant: data.variant })
            const image = grabImage(scene)
            verify(pixels.over_white(image.pixel(80, 23), data.fill), String(image.pixel(80, 23)))
            compare(findChild(button, "label").color, data.label)
            compare(findChild(button, "body").border.width, data.variant === "secondary" ? 1 : 0)
            // The shadow shows just below the body only for "primary".
            compare(!Qt.colorEqual(image.pixel(80, 57), "#ffffff"), data.shadow)
        }

        function test_hover_and_press_tints() {
            const button = createTemporaryObject(button_component, scene, { variant: "ghost" })
            mouseMove(button, 60, 3)
            verify(pixels.over_white(grabImage(button).pixel(60, 3), Theme.tint_faint))
            mousePress(button, 60, 3)
            verify(pixels.over_white(grabImage(button).pixel(60, 3), Theme.tint_light))
            mouseRelease(button, 60, 3)
        }

        function test_disabled_button_is_dimmed_and_inert() {
            const scope = createTemporaryObject(scope_component, scene)
            const button = createTemporaryObject(button_component, scope, { variant: "primary", disabled: true })
            const spy = createTemporaryObject(spy_component, scene, { target: button })
            compare(button.opacity, 0.45)
            verify(!button.enabled)
            mouseClick(button)
            button.accessiblePressAction()
            scope.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(!button.focused)
            keyClick(Qt.Key_Space)
            compare(spy.count, 0)
            // Its idle fill stays, without a hover tint.
            mouseMove(button, 60, 3)
            compare(findChild(button, "body").color, "#2f6feb")
        }

        function test_enabled_and_disabled_are_one_state() {
            const button = createTemporaryObject(button_component, scene)
            button.disabled = true
            verify(!button.enabled)
            button.disabled = false
            verify(button.enabled)
            button.enabled = false
            compare(button.opacity, 0.45)
        }

        function test_keys_activate_once_others_travel_on() {
            const scope = createTemporaryObject(scope_component, scene)
            const button = createTemporaryObject(button_component, scope)
            const spy = createTemporaryObject(spy_component, scene, { target: button })
            scope.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(button.focused)
            verify(findChild(button, "focus_ring").visible)
            scope.keys_seen = 0
            keyClick(Qt.Key_Return)
            compare(spy.count, 1)
            keyClick(Qt.Key_Space)
            compare(spy.count, 2)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Escape)
            compare(scope.keys_seen, 2)
            compare(spy.count, 2)
        }

        function test_space_on_a_just_disabled_button_does_nothing() {
            const scope = createTemporaryObject(scope_component, scene)
            const button = createTemporaryObject(button_component, scope)
            const spy = createTemporaryObject(spy_component, scene, { target: button })
            scope.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(button.focused)
            button.disabled = true
            // Qt takes keyboard focus off a disabled item, so the key goes to
            // the enclosing scope; the button never acts on it.
            verify(!button.focused)
            keyClick(Qt.Key_Space)
            compare(spy.count, 0)
            button.disabled = false
            verify(button.focused)
        }

        function test_pointer_does_not_take_focus() {
            const button = createTemporaryObject(button_component, scene)
            const spy = createTemporaryObject(spy_component, scene, { target: button })
            mouseClick(button)
            compare(spy.count, 1)
            verify(!button.focused)
        }

        function test_accessible_answers() {
            const button = createTemporaryObject(button_component, scene)
            const spy = createTemporaryObject(spy_component, scene, { target: button })
            compare(button.Accessible.role, Accessible.Button)
            compare(button.Accessible.name, "Start")
            button.text = "Stop"
            compare(button.Accessible.name, "Stop")
            button.accessible_label = "Stop translation"
            compare(button.Accessible.name, "Stop translation")
            button.accessiblePressAction()
            compare(spy.count, 1)
            // The name is the button's alone, not repeated by its label.
            verify(findChild(button, "label").Accessible.ignored)
        }

        function test_icon_fills_the_button_with_an_icon_label() {
            const button = createTemporaryObject(button_component, scene, { icon: "download", text: "Export" })
            const slot = findChild(button, "icon_label_slot")
            verify(slot.item !== null)
            compare(slot.item.icon, "download")
            compare(slot.item.text, "Export")
            compare(slot.item.width, 120)
            verify(!findChild(button, "label").visible)
            button.icon = ""
            compare(slot.item, null)
            verify(findChild(button, "label").visible)
        }
    
        Component {
            id: free_button_component
            AppButton { text: "Start" }
        }

        // The size forms as implicit sizes; the label never widens the button.
        function test_size_forms_data() {
            return [
                { tag: "compact", large: false, size: [64, 30], label: 13 },
                { tag: "large", large: true, size: [80, 36], label: 14 },
                { tag: "compact with a long label", large: false, text: "A very long label indeed", size: [64, 30],
                  label: 13 }
            ]
        }

        function test_size_forms(data) {
            const button = createTemporaryObject(free_button_component, scene,
                                                 { large: data.large, text: data.text || "Start" })
            compare([button.width, button.height], data.size)
            compare(findChild(button, "label").font.pixelSize, data.label)
            const label = findChild(button, "label")
            compare(label.y, (button.height - label.height) / 2)
        }

        function test_align_start_and_chevron_data() {
            return [
                { tag: "plain", align_start: false, chevron: false, label: [0, 120], alignment: Text.AlignHCenter },
                { tag: "start and chevron", align_start: true, chevron: true, label: [10, 110],
                  alignment: Text.AlignLeft }
            ]
        }

        function test_align_start_and_chevron(data) {
            const button = createTemporaryObject(button_component, scene,
                                                 { align_start: data.align_start, show_chevron: data.chevron })
            const label = findChild(button, "label")
            compare([label.x, label.width], data.label)
            compare(label.horizontalAlignment, data.alignment)
            const chevron = findChild(button, "chevron_slot")
            compare(chevron.item !== null, data.chevron)
            compare([chevron.x, chevron.y, chevron.width, chevron.height], [97, 15, 10, 6])
        }
}
}
