import QtQuick
import QtQuick.Layouts
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The settings caption: its fixed footprint with and without text, one line
// however long, the scheme's text colour, and the node a screen reader reads.
Item {
    id: scene
    width: 400
    height: 300

    TestCase {
        name: "SectionLabel"
        when: windowShown

        Component {
            id: label_component
            SectionLabel {
                width: 300
            }
        }
        Component {
            id: column_component
            ColumnLayout {
                width: 300
                spacing: 0
                SectionLabel {
                    objectName: "top"
                    first: true
                    text: "登录方式"
                }
                SectionLabel {
                    objectName: "next"
                    text: ""
                }
                Rectangle {
                    objectName: "filler"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                }
            }
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function test_height_and_caption_place_data() {
            return [
                { tag: "later", first: false, text: "账号信息", top: 20, height: 48 },
                { tag: "first", first: true, text: "账号信息", top: 4, height: 32 },
                { tag: "later, empty", first: false, text: "", top: 20, height: 48 },
                { tag: "first, empty", first: true, text: "", top: 4, height: 32 },
                { tag: "later, too wide", first: false, text: "Personal API · Token usage ".repeat(8), top: 20,
                  height: 48 },
            ]
        }
        function test_height_and_caption_place(data) {
            const label = createTemporaryObject(label_component, scene, { first: data.first, text: data.text })
            const caption = findChild(label, "caption")
            compare(label.height, data.height)
            compare(label.implicitHeight, data.height)
            compare(caption.x, 0)
            compare(caption.y, data.top)
            compare(caption.width, 300)
            compare(caption.height, 20)
            compare(caption.font.pixelSize, 13)
            compare(caption.font.weight, Font.DemiBold)
            verify(caption.lineCount <= 1)
            // Switching `first` moves the caption and the foot together.
            label.first = !data.first
            compare(label.height, data.first ? 48 : 32)
            compare(caption.y, data.first ? 20 : 4)
        }

        // Layouts snap cells to whole pixels; the cells still never stretch.
        function test_a_layout_keeps_each_cell_at_its_fixed_height() {
            const column = createTemporaryObject(column_component, scene, { height: 200 })
            waitForItemPolished(column)
            const top = findChild(column, "top")
            const next = findChild(column, "next")
            compare(top.y, 0)
            compare(top.height, 32)
            compare(top.width, 300)
            compare(next.y, 32)
            fuzzyCompare(next.height, 48, 0.5)
            compare(findChild(column, "filler").y, 80)
        }

        function test_colour_follows_the_scheme() {
            const caption = findChild(createTemporaryObject(label_component, scene, { text: "x" }), "caption")
            compare(caption.color, "#111111")
            Theme.dark = true
            compare(caption.color, "#ececec")
        }

        function test_screen_reader_reads_the_text_and_skips_an_empty_caption() {
            const label = createTemporaryObject(label_component, scene, { text: "托管服务用量" })
            const caption = findChild(label, "caption")
            compare(A11yProbe.role(caption), Accessible.StaticText)
            compare(A11yProbe.name(caption), "托管服务用量")
            compare(A11yProbe.nodes(label).filter(node => node.name === "Mg").length, 0)
            label.text = "plain <b>text</b>"
            compare(caption.textFormat, Text.PlainText)
        }

        function test_grab_in_both_schemes_and_languages() {
            for (const scheme of ["light", "dark"]) {
                Theme.dark = scheme === "dark"
                for (const language of ["zh", "en"]) {
                    verify(Lang.select_language(language === "en" ? "en" : ""))
                    const sheet = createTemporaryObject(sheet_component, scene)
                    let saved = false
                    sheet.grabToImage(result => saved = result.saveToFile(
                        "section-label-" + scheme + "-" + language + ".png"))
                    tryVerify(() => saved)
                    sheet.destroy()
                }
            }
        }

        Component {
            id: sheet_component
            Rectangle {
                width: 340
                height: 100
                color: Theme.background
                Column {
                    x: 20
                    width: 300
                    SectionLabel {
                        width: parent.width
                        first: true
                        text: Tr.t("登录方式", "Sign-in methods")
                    }
                    SectionLabel {
                        width: parent.width
                        text: Tr.t("账号信息", "Account information")
                    }
                }
            }
        }
    }
}
