import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The route diagram: the cards and arrows share one centre line set by the
// tallest card, the row fills the width exactly, and the emphasized card's
// look follows the scheme.
Item {
    id: scene
    width: 700
    height: 400

    TestCase {
        name: "BrandPanel"
        when: windowShown

        Component {
            id: panel_component
            BrandPanel {
                x: 20
                y: 20
                // Whole-pixel cards: (537 − 72) / 3 = 155.
                width: 537
                left_title: "你的麦克风"
                left_subtitle: "你的声音"
                right_title: "Kelvra Mic"
                right_subtitle: "会议里的麦克风"
                right_emphasized: true
            }
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function part(panel, name) {
            return findChild(panel, name)
        }

        function test_row_fills_the_width_data() {
            return [{ tag: "536", width: 536 }, { tag: "300", width: 300 }, { tag: "1000", width: 1000 }]
        }
        function test_row_fills_the_width(data) {
            const panel = createTemporaryObject(panel_component, scene, { width: data.width })
            const c = (data.width - 72) / 3
            const xs = [["left_card", 0], ["first_arrow", c + 8], ["middle_card", c + 36],
                        ["second_arrow", 2 * c + 44], ["right_card", 2 * c + 72]]
            for (const [name, x] of xs)
                fuzzyCompare(part(panel, name).x, x, 1e-9, name)
            const right = part(panel, "right_card")
            fuzzyCompare(right.x + right.width, data.width, 1e-9)
            compare(part(panel, "first_arrow").width, 20)
            compare(part(panel, "first_arrow").height, 14)
        }

        function test_everything_centres_on_the_tallest_card() {
            const panel = createTemporaryObject(panel_component, scene)
            const left = part(panel, "left_card")
            const right = part(panel, "right_card")
            const one_line = right.card_height
            compare(left.card_height, one_line)
            // A long device name wraps in the emphasized card and makes it the tallest.
            panel.right_title = "CABLE Input (VB-Audio Virtual Cable) Very Long Device Name"
            const tall = right.card_height
            verify(tall > one_line)
            compare(panel.content_height, tall)
            compare(panel.height, tall)
            compare(right.y, 0)
            compare(left.y, (tall - left.height) / 2)
            compare(part(panel, "middle_card").y, (tall - part(panel, "middle_card").height) / 2)
            compare(part(panel, "first_arrow").y, (tall - 14) / 2)
            compare(part(panel, "second_arrow").y, (tall - 14) / 2)
            verify(left.y > 0)
        }

        function test_card_height_keeps_its_margins_for_empty_texts() {
            const panel = createTemporaryObject(panel_component, scene, { left_title: "", left_subtitle: "" })
            const left = part(panel, "left_card")
            const title = part(left, "title")
            const subtitle = part(left, "subtitle")
            compare(title.y, 11)
            compare(subtitle.y, 11 + title.height)
            compare(left.card_height, title.implicitHeight + subtitle.implicitHeight + 22)
            compare(title.width, left.width - 18)
        }

        function test_emphasis_sets_font_and_border_data() {
            return [
                { tag: "light", dark: false, strong: "#111111", quiet: "#e5e5e5", fill: "#ffffff", arrow: "#6b6b6b" },
                { tag: "dark", dark: true, strong: "#ececec", quiet: "#363636", fill: "#2a2a2a", arrow: "#a1a1a1" },
            ]
        }
        function test_emphasis_sets_font_and_border(data) {
            const panel = createTemporaryObject(panel_component, scene)
            Theme.dark = data.dark
            const left = part(panel, "left_card")
            const right = part(panel, "right_card")
            const middle = part(panel, "middle_card")
            verify(Qt.colorEqual(right.border.color, data.strong))
            verify(Qt.colorEqual(left.border.color, data.quiet))
            verify(Qt.colorEqual(middle.border.color, data.quiet))
            verify(Qt.colorEqual(left.color, data.fill))
            compare(part(right, "title").font.family, "monospace")
            compare(part(right, "title").font.weight, Font.Medium)
            compare(part(right, "subtitle").font.family, Qt.application.font.family)
            compare(part(left, "title").font.weight, Font.Normal)
            compare(part(left, "title").font.family, Qt.application.font.family)
            verify(Qt.colorEqual(part(left, "subtitle").color, data.arrow))
            // The drawn border and arrow, not only the bound colours.
            const image = grabImage(panel)
            verify(Qt.colorEqual(image.pixel(right.x, right.height / 2), data.strong),
                   String(image.pixel(right.x, right.height / 2)))
            verify(Qt.colorEqual(image.pixel(left.x, left.height / 2), data.quiet))
            verify(Qt.colorEqual(image.pixel(left.x + 4, left.height / 2), data.fill))
            const arrow = part(panel, "first_arrow")
            verify(Qt.colorEqual(arrow.stroke_color, data.arrow))
            verify(!Qt.colorEqual(image.pixel(arrow.x + 10, arrow.y + 7), "#ffffff"))
        }

        function test_middle_card_follows_the_language() {
            const panel = createTemporaryObject(panel_component, scene)
            const middle = part(panel, "middle_card")
            compare(part(middle, "title").text, "Kelvra")
            compare(part(middle, "subtitle").text, "翻译")
            Lang.select_language("en")
            compare(part(middle, "subtitle").text, "Translate")
        }

        function test_only_the_six_texts_are_nodes() {
            const panel = createTemporaryObject(panel_component, scene)
            const nodes = A11yProbe.nodes(panel)
            compare(nodes.map(node => node.role_name),
                    ["StaticText", "StaticText", "StaticText", "StaticText", "StaticText", "StaticText"])
            compare(nodes.map(node => node.name),
                    ["你的麦克风", "你的声音", "Kelvra", "翻译", "Kelvra Mic", "会议里的麦克风"])
        }
    }
}
