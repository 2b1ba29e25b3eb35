import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 160
    height: 80

    TestCase {
        name: "InfoIcon"
        when: windowShown

        Pixels {
            id: pixels
        }

        Component {
            id: info_component
            InfoIcon {}
        }
        Component {
            id: line_component
            LineIcon {}
        }

        function cleanup() {
            Theme.dark = false
        }

        function ink(item) {
            return pixels.ink(grabImage(item))
        }

        function test_info_names_outside_the_set_draw_nothing_data() {
            return [{ tag: "empty", name: "" }, { tag: "case", name: "Alert" }, { tag: "trailing space", name: "alert " }, { tag: "unknown", name: "search" },
                    { tag: "inherited member", name: "hasOwnProperty" }]
        }
        function test_info_names_outside_the_set_draw_nothing(data) {
            const icon = createTemporaryObject(info_component, scene, { name: data.name })
            compare(icon.width, 18)
            compare(ink(icon), 0)
        }

        // The dots are 0.01 long: only round caps make them visible.
        function test_info_dots_are_drawn_data() {
            // The dot's centre in the 24 box.
            return [{ tag: "wallet", name: "wallet", x: 16.5, y: 13.5 },
                    { tag: "alert", name: "alert", x: 12, y: 16.5 }]
        }
        function test_info_dots_are_drawn(data) {
            // At 48 px a view-box unit is 2 px: the dot, 1.7 px across, is
            // well clear of the other strokes. Flat caps leave it white.
            const icon = createTemporaryObject(info_component, scene, { name: data.name, width: 48, height: 48 })
            const image = grabImage(icon)
            let darkest = 1
            for (let y = data.y * 2 - 1; y <= data.y * 2; ++y)
                for (let x = data.x * 2 - 1; x <= data.x * 2; ++x)
                    darkest = Math.min(darkest, image.pixel(x, y).r)
            verify(darkest < 0.8, String(darkest))
        }

        function test_info_switches_glyph_with_the_name() {
            const icon = createTemporaryObject(info_component, scene, { name: "alert" })
            const alert = grabImage(icon)
            verify(ink(icon) > 10)
            icon.name = "key"
            verify(!grabImage(icon).equals(alert))
            verify(ink(icon) > 10)
        }

        function test_info_colour_follows_the_scheme_unless_set() {
            // At 27 px the screen's top edge (y 4 of the view box) is centred
            // on a pixel row, which the 1.7 px stroke covers fully.
            const muted = createTemporaryObject(info_component, scene, { name: "monitor", width: 27, height: 27 })
            const owned = createTemporaryObject(info_component, scene,
                                                { name: "monitor", color: "#ff0000", x: 40, width: 27, height: 27 })
            verify(Qt.colorEqual(grabImage(muted).pixel(13, 4), "#6b6b6b"))
            Theme.dark = true
            verify(Qt.colorEqual(grabImage(muted).pixel(13, 4), "#a1a1a1"))
            verify(Qt.colorEqual(grabImage(owned).pixel(13, 4), "#ff0000"))
        }

        function test_line_icon_falls_back_to_the_arrow() {
            const arrow = createTemporaryObject(line_component, scene, { name: "arrow" })
            const empty = createTemporaryObject(line_component, scene, { name: "", x: 30 })
            const other = createTemporaryObject(line_component, scene, { name: "Globe", x: 60 })
            const play = createTemporaryObject(line_component, scene, { name: "play", x: 90 })
            compare(arrow.width, 20)
            const drawn = grabImage(arrow)
            verify(ink(arrow) > 10)
            verify(grabImage(empty).equals(drawn))
            verify(grabImage(other).equals(drawn))
            verify(!grabImage(play).equals(drawn))
        }

        function test_line_icon_keeps_its_colour_in_both_schemes() {
            const icon = createTemporaryObject(line_component, scene, { name: "pause" })
            // The left bar runs down x 8 of the view box.
            verify(Qt.colorEqual(grabImage(icon).pixel(6, 10), "#746153"))
            Theme.dark = true
            verify(Qt.colorEqual(grabImage(icon).pixel(6, 10), "#746153"))
        }
    }
}
