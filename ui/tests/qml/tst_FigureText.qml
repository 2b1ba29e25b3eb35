import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The line split around its number draws what one text draws, reads as one
// text, and lays out only the number again when the number changes.
Item {
    id: scene
    width: 400
    height: 60

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
    }

    TestCase {
        name: "FigureText"
        when: windowShown

        Component {
            id: figure_component
            FigureText {
                x: 4
                y: 4
                height: 18
                pixel_size: 12
                color: "#333333"
            }
        }
        Component {
            id: plain_component
            Text {
                x: 4
                y: 30
                height: 18
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: "#333333"
                verticalAlignment: Text.AlignVCenter
            }
        }

        function test_draws_what_one_text_draws_data() {
            return [
                { tag: "chinese seconds", text: "翻译待播音频：1.23 秒", parts: ["翻译待播音频：", "1.23", " 秒"] },
                { tag: "english seconds", text: "Translation audio queued: 12.05 s", parts: ["Translation audio queued: ", "12.05", " s"] },
                { tag: "whole number", text: "翻译待播音频：2 段", parts: ["翻译待播音频：", "2", " 段"] },
                { tag: "no number", text: "翻译待播音频：检测中", parts: ["翻译待播音频：检测中", "", ""] },
                { tag: "number last", text: "Queued 0.50", parts: ["Queued ", "0.50", ""] },
                { tag: "empty", text: "", parts: ["", "", ""] },
            ]
        }
        function test_draws_what_one_text_draws(data) {
            const line = createTemporaryObject(figure_component, scene, { text: data.text })
            const plain = createTemporaryObject(plain_component, scene, { text: data.text })
            compare(line.parts, data.parts)
            compare(line.implicitWidth, plain.implicitWidth)
            waitForRendering(scene)
            const image = grabImage(scene)
            for (let x = 0; x < Math.ceil(plain.implicitWidth) + 2; ++x) {
                for (let y = 0; y < 18; ++y) {
                    if (!Qt.colorEqual(image.pixel(x + 4, y + 4), image.pixel(x + 4, y + 30)))
                        fail("pixel " + x + "," + y + " differs from one text's")
                }
            }
        }

        function test_a_new_number_leaves_the_words_alone() {
            const line = createTemporaryObject(figure_component, scene, { text: "翻译待播音频：1.23 秒" })
            const before = findChild(line, "before")
            const after = findChild(line, "after")
            const before_spy = createTemporaryObject(spy_component, scene, { target: before })
            const after_spy = createTemporaryObject(spy_component, scene, { target: after })
            line.text = "翻译待播音频：0.98 秒"
            compare(findChild(line, "number").text, "0.98")
            compare(before_spy.count, 0)
            compare(after_spy.count, 0)
        }

        Component {
            id: spy_component
            SignalSpy {
                signalName: "textChanged"
            }
        }

        function test_reads_as_one_text() {
            const line = createTemporaryObject(figure_component, scene, { text: "Translation audio queued: 1.23 s" })
            const nodes = A11yProbe.nodes(line).map(node => node.role_name + " " + node.name)
            compare(nodes, ["StaticText Translation audio queued: 1.23 s"])
            line.text = ""
            compare(A11yProbe.nodes(line), [])
        }
    }
}
