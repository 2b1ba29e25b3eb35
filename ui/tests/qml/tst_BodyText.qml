import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 400
    height: 200

    TestCase {
        name: "BodyText"
        when: windowShown

        Component {
            id: body_component
            BodyText {
                font.pixelSize: 14
            }
        }

        function test_lines_are_one_and_a_half_font_sizes_apart_data() {
            return [{ tag: "default", family: "" }, { tag: "Lato", family: "Lato" },
                    { tag: "CJK", family: "WenQuanYi Micro Hei" }, { tag: "monospace", family: "monospace" }]
        }
        function test_lines_are_one_and_a_half_font_sizes_apart(data) {
            const body = createTemporaryObject(body_component, scene, { text: "第一行 first\nsecond 第二行" })
            if (data.family !== "")
                body.font.family = data.family
            compare(body.line_height, 21)
            compare(body.lineCount, 2)
            compare(body.implicitHeight, 42)
        }

        function test_empty_text_keeps_one_line() {
            const body = createTemporaryObject(body_component, scene, { text: "" })
            const natural = findChild(body, "metrics").implicitHeight
            verify(natural > 0)
            verify(body.implicitHeight >= natural)
            compare(body.implicitHeight, 21)
        }

        function test_caret_follows_the_text() {
            const body = createTemporaryObject(body_component, scene, { text: "Hello", height: 21 })
            const caret = findChild(body, "caret")
            compare(caret.item, null)
            body.show_caret = true
            verify(caret.item !== null)
            compare(caret.x, body.implicitWidth + 3)
            compare(caret.y, 5.5)
            compare(caret.width, 2)
            compare(caret.height, 14)
            const before = caret.x
            body.text = "Hello, world"
            verify(caret.x > before)
            compare(caret.x, body.implicitWidth + 3)
        }

        function test_caret_blinks() {
            const body = createTemporaryObject(body_component, scene, { text: "Hi", show_caret: true })
            const bar = findChild(body, "caret").item
            tryVerify(() => bar.opacity === 0, 3000)
            tryVerify(() => bar.opacity === 1, 3000)
        }

        function test_shows_markup_as_text() {
            const body = createTemporaryObject(body_component, scene, { text: "<b>x</b>" })
            compare(body.textFormat, Text.PlainText)
            compare(body.Accessible.name, "<b>x</b>")
            verify(body.implicitWidth > findChild(body, "metrics").implicitWidth)
        }
    }
}
