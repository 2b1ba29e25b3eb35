import QtQuick
import QtTest
import Kelvra.Ui

// A line of outside text: plain, cut with "…" between whole characters, and
// what asks for emoji presentation drawn in the colour emoji face.
Item {
    id: scene
    width: 400
    height: 200

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
    }

    TestCase {
        name: "PlainTextLine"
        when: windowShown

        Component {
            id: line_component
            PlainTextLine {
                width: 300
                height: 30
                font.pixelSize: 20
                color: "#2f6feb"
            }
        }

        // Pixels far from the text's blue and from grey: a colour glyph.
        function coloured(image) {
            let count = 0
            for (let y = 0; y < image.height; ++y) {
                for (let x = 0; x < image.width; ++x) {
                    const pixel = image.pixel(x, y)
                    if (pixel.r > 0.7 && pixel.g < 0.4 && pixel.b < 0.4)
                        ++count
                }
            }
            return count
        }

        function init() {
            failOnWarning(/.*/)
        }

        function test_emoji_presentation_is_drawn_in_colour_data() {
            return [{ tag: "red heart", text: "Anna \u2764\uFE0F", colour: true },
                    { tag: "heart on fire", text: "\u2764\uFE0F\u200D\U0001F525", colour: true },
                    { tag: "heart without a selector", text: "Anna \u2764", colour: false },
                    { tag: "text presentation", text: "Anna \u2764\uFE0E", colour: false }]
        }
        function test_emoji_presentation_is_drawn_in_colour(data) {
            const line = createTemporaryObject(line_component, scene, { text: data.text })
            compare(line.text, data.text)
            compare(line.textFormat, Text.PlainText)
            compare(coloured(grabImage(line)) > 20, data.colour)
        }

        function test_a_long_line_is_cut_between_characters() {
            const line = createTemporaryObject(line_component, scene,
                                               { text: "Lin Wei \U0001F468\u200D\U0001F469\u200D\U0001F467 of the Northern Interpreting Collective" })
            verify(line.implicitWidth > line.width)
            verify(line.truncated)
            const short_line = createTemporaryObject(line_component, scene, { text: "Lin Wei", y: 40 })
            verify(!short_line.truncated)
            compare(short_line.implicitWidth, Math.ceil(short_line.implicitWidth))
            line.width = line.implicitWidth
            verify(!line.truncated)
        }

        function test_markup_stays_text() {
            const line = createTemporaryObject(line_component, scene, { text: "<b>Lin</b>" })
            const bold = createTemporaryObject(line_component, scene, { text: "Lin", y: 40 })
            verify(line.implicitWidth > bold.implicitWidth * 2)
        }
    }
}
