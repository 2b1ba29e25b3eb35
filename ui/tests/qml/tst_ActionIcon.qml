import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 120
    height: 120

    TestCase {
        name: "ActionIcon"
        when: windowShown

        Pixels {
            id: pixels
        }

        Component {
            id: icon_component
            ActionIcon {}
        }
        Component {
            id: chevron_component
            ChevronDown {}
        }

        function cleanup() {
            Theme.dark = false
        }

        function ink(item) {
            return pixels.ink(grabImage(item))
        }

        function test_names_outside_the_set_draw_nothing_and_keep_the_box_data() {
            return [{ tag: "empty", name: "" }, { tag: "unknown", name: "gear" }, { tag: "case", name: "Search" },
                    { tag: "trailing space", name: "search " }, { tag: "inherited member", name: "toString" }]
        }
        function test_names_outside_the_set_draw_nothing_and_keep_the_box(data) {
            const icon = createTemporaryObject(icon_component, scene, { name: data.name })
            compare(icon.width, 18)
            compare(icon.height, 18)
            compare(ink(icon), 0)
        }

        function test_every_glyph_draws_data() {
            return ["search", "download", "wave", "trash", "close", "copy", "refresh", "play", "stop"].map(n => ({ tag: n, name: n }))
        }
        function test_every_glyph_draws(data) {
            const icon = createTemporaryObject(icon_component, scene, { name: data.name })
            verify(ink(icon) > 10)
        }

        function test_play_and_stop_are_solid_the_rest_outlines() {
            const play = createTemporaryObject(icon_component, scene, { name: "play" })
            const stop = createTemporaryObject(icon_component, scene, { name: "stop", x: 30 })
            const search = createTemporaryObject(icon_component, scene, { name: "search", x: 60 })
            verify(Qt.colorEqual(grabImage(play).pixel(9, 9), "#111111"))
            verify(Qt.colorEqual(grabImage(stop).pixel(9, 9), "#111111"))
            // The middle of the magnifier's ring is empty.
            verify(Qt.colorEqual(grabImage(search).pixel(8, 8), "#ffffff"))
        }

        function test_scheme_recolours_default_colours_only() {
            const plain = createTemporaryObject(icon_component, scene, { name: "play" })
            const red = createTemporaryObject(icon_component, scene, { name: "play", color: "#ff0000", x: 30 })
            Theme.dark = true
            verify(Qt.colorEqual(grabImage(plain).pixel(9, 9), "#ececec"))
            verify(Qt.colorEqual(grabImage(red).pixel(9, 9), "#ff0000"))
            Theme.dark = false
            verify(Qt.colorEqual(grabImage(plain).pixel(9, 9), "#111111"))
        }

        function test_stroke_keeps_its_width_in_a_larger_box() {
            const small = createTemporaryObject(icon_component, scene, { name: "close" })
            const large = createTemporaryObject(icon_component, scene, { name: "close", x: 40, width: 54, height: 54 })
            // Three times the length at the same width is about three times the
            // ink; a scaled stroke would give nine.
            const ratio = ink(large) / ink(small)
            verify(ratio > 2 && ratio < 4.5, "ratio " + ratio)
        }

        function test_chevron_is_drawn_in_the_text_colour() {
            const chevron = createTemporaryObject(chevron_component, scene)
            compare(chevron.width, 10)
            compare(chevron.height, 6)
            verify(ink(chevron) > 5)
            Theme.dark = true
            compare(chevron.stroke_color, Theme.text)
        }
    }
}
