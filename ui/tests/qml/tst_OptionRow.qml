import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

Item {
    id: scene
    width: 400
    height: 200

    TestCase {
        name: "OptionRow"
        when: windowShown

        Pixels {
            id: pixels
        }

        Component {
            id: row_component
            OptionRow {
                x: 20
                y: 20
                width: 300
                title: "Doubao Interpreter"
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
            Lang.select_language("")
        }

        // A right-to-left name starts where the others do: in a full-width
        // row its first pixels are at the title's left edge, not the right.
        function test_a_right_to_left_name_starts_left() {
            const row = createTemporaryObject(row_component, scene, { title: "العربية", fill_width: true })
            const title = findChild(row, "title")
            compare(title.effectiveHorizontalAlignment, Text.AlignLeft)
            verify(title.contentWidth < title.width / 2)
        }

        function test_geometry_with_and_without_subtitle_data() {
            return [
                { tag: "title only", subtitle: "", height: 40, title_y: 9.5, icon_y: 11 },
                { tag: "with subtitle", subtitle: "Key configured", height: 55, title_y: 8, icon_y: 18.5 },
            ]
        }
        function test_geometry_with_and_without_subtitle(data) {
            const row = createTemporaryObject(row_component, scene,
                                              { subtitle: data.subtitle, selected: true, show_key_icon: true })
            compare(row.height, data.height)
            compare(findChild(row, "title").y, data.title_y)
            compare(findChild(row, "title").x, 38)
            compare(findChild(row, "key_icon").y, data.icon_y)
            const check = findChild(row, "check_mark")
            compare(check.x, 300 - 28)
            compare(check.y, data.icon_y)
            compare(check.item.stroke_color, Theme.accent)
            const subtitle = findChild(row, "subtitle")
            compare(subtitle.visible, data.subtitle !== "")
            if (data.subtitle !== "") {
                compare(subtitle.x, 38)
                compare(subtitle.y, 29)
                compare(subtitle.font.pixelSize, 12)
                compare(subtitle.color, Theme.text_muted)
            }
        }

        function test_selected_mark_weight_and_name_in_both_languages() {
            const row = createTemporaryObject(row_component, scene)
            const title = findChild(row, "title")
            compare(findChild(row, "check_mark").item, null)
            compare(title.font.weight, Font.Normal)
            compare(A11yProbe.role(row), Accessible.Button)
            compare(A11yProbe.name(row), "Doubao Interpreter")
            row.subtitle = "Key configured"
            row.selected = true
            verify(findChild(row, "check_mark").item !== null)
            compare(title.font.weight, Font.Medium)
            compare(A11yProbe.name(row), "Doubao Interpreter · Key configured · 已选择")
            Lang.select_language("en")
            compare(A11yProbe.name(row), "Doubao Interpreter · Key configured · Selected")
            row.subtitle = ""
            compare(A11yProbe.name(row), "Doubao Interpreter · Selected")
            // The name carries the texts; they are not read again.
            compare(A11yProbe.nodes(row).length, 1)
        }

        function test_activates_once_per_kind() {
            const scope = createTemporaryObject(scope_component, scene)
            const row = createTemporaryObject(row_component, scope)
            const spy = createTemporaryObject(spy_component, scene, { target: row })
            mouseClick(row)
            compare(spy.count, 1)
            verify(row.activeFocus)
            keyClick(Qt.Key_Space)
            compare(spy.count, 2)
            keyClick(Qt.Key_Return)
            compare(spy.count, 3)
            verify(A11yProbe.press(row))
            compare(spy.count, 4)
            scope.keys_seen = 0
            keyClick(Qt.Key_Tab)
            compare(spy.count, 4)
        }

        function test_disabled_row_is_inert_but_follows_highlighted() {
            const scope = createTemporaryObject(scope_component, scene)
            const row = createTemporaryObject(row_component, scope, { enabled: false })
            const spy = createTemporaryObject(spy_component, scene, { target: row })
            mouseMove(row, 100, 20)
            mousePress(row, 100, 20)
            compare(row.color, "#00000000")
            mouseRelease(row, 100, 20)
            verify(A11yProbe.press(row))
            scope.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(!row.activeFocus)
            keyClick(Qt.Key_Space)
            compare(spy.count, 0)
            compare(findChild(row, "title").color, Theme.text_muted)
            verify(!findChild(row, "focus_ring").visible)
            row.highlighted = true
            verify(findChild(row, "focus_ring").visible)
        }

        function test_focus_ring_from_keys_or_highlight() {
            const scope = createTemporaryObject(scope_component, scene)
            const row = createTemporaryObject(row_component, scope)
            const ring = findChild(row, "focus_ring")
            verify(!ring.visible)
            compare(ring.border.width, 2)
            compare(ring.border.color, Theme.accent_translucent)
            compare(ring.border.color.a, 166 / 255)
            scope.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(ring.visible)
            row.focus = false
            verify(!ring.visible)
            row.highlighted = true
            verify(ring.visible)
        }

        function test_widths_never_negative() {
            const row = createTemporaryObject(row_component, scene,
                { fill_width: true, width: 40, subtitle: "Key configured", show_key_icon: true })
            compare(findChild(row, "title").width, 0)
            compare(findChild(row, "subtitle").width, 0)
            compare(row.minimum_width, 0)
            row.show_key_icon = false
            compare(findChild(row, "title").width, 0)
            row.width = 300
            compare(findChild(row, "title").width, 300 - 10 - 38)
            compare(findChild(row, "subtitle").width, 300 - 48)
            row.show_key_icon = true
            compare(findChild(row, "subtitle").width, 300 - 76)
            row.show_key_icon = false
            // Laid out by its texts, the row is never narrower than they are.
            row.fill_width = false
            const natural = findChild(row, "title").implicitWidth
            compare(row.minimum_width, 48 + Math.max(natural, findChild(row, "subtitle").implicitWidth))
            row.show_key_icon = true
            compare(row.minimum_width, 76 + Math.max(natural, findChild(row, "subtitle").implicitWidth))
        }

        function test_laid_out_by_its_texts_when_not_filling() {
            const row = createTemporaryObject(row_component, scene,
                { title: "A", subtitle: "A much longer second line", fill_width: false })
            const subtitle = findChild(row, "subtitle")
            verify(subtitle.implicitWidth > findChild(row, "title").implicitWidth)
            compare(subtitle.width, subtitle.implicitWidth)
            compare(row.minimum_width, 48 + subtitle.implicitWidth)
        }

        function test_muted_title() {
            const row = createTemporaryObject(row_component, scene, { muted: true })
            compare(findChild(row, "title").color, Theme.text_muted)
            row.muted = false
            compare(findChild(row, "title").color, Theme.text)
        }

        function test_plain_text_title() {
            const row = createTemporaryObject(row_component, scene, { title: "<b>x</b>", subtitle: "<i>y</i>" })
            const title = findChild(row, "title")
            compare(title.textFormat, Text.PlainText)
            compare(title.text.length, 8)
            compare(findChild(row, "subtitle").textFormat, Text.PlainText)
            // Eight characters are wider than a bold "x".
            verify(title.implicitWidth > 3 * title.font.pixelSize, title.implicitWidth)
        }

        // Tints, icon and secondary text per scheme, probed on the pixels.
        function test_state_colours_data() {
            return [
                { tag: "light", dark: false, hover: "#0d111111", press: "#17111111", icon: "#111111", secondary: "#6b6b6b" },
                { tag: "dark", dark: true, hover: "#0dececec", press: "#17ececec", icon: "#ececec", secondary: "#a1a1a1" },
            ]
        }
        function test_state_colours(data) {
            Theme.dark = data.dark
            const row = createTemporaryObject(row_component, scene,
                { subtitle: "Key configured", show_key_icon: true })
            compare(findChild(row, "key_icon").item.stroke_color, data.icon)
            compare(findChild(row, "subtitle").color, data.secondary)
            mouseMove(row, 200, 5)
            compare(row.color, data.hover)
            verify(pixels.over_white(grabImage(row).pixel(200, 5), data.hover))
            mousePress(row, 200, 5)
            compare(row.color, data.press)
            verify(pixels.over_white(grabImage(row).pixel(200, 5), data.press))
            mouseRelease(row, 200, 5)
            compare(row.color, data.hover)
            mouseMove(scene, 390, 190)
            compare(row.color, "#00000000")
        }
    }
}
