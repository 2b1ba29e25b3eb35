import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 800
    height: 200

    TestCase {
        name: "DirectionLabel"
        when: windowShown

        Component {
            id: label_component
            DirectionLabel {
                label_language_indices: [0, 1, 1, 0]
                source_language_names: ["Chinese", "English"]
                target_language_names: ["中文", "English"]
            }
        }
        Component {
            id: row_component
            Row {
                property int open_index: -1
                spacing: 4
                Repeater {
                    model: [0, 1, 2, 3]
                    DirectionLabel {
                        index: modelData
                        open_label_index: open_index
                        label_language_indices: [0, 1, 1, 0]
                        source_language_names: ["Chinese", "English"]
                        target_language_names: ["中文", "English"]
                    }
                }
            }
        }
        Component {
            id: spy_component
            SignalSpy {}
        }

        function cleanup() {
            Lang.select_language("")
        }

        function select_of(label) {
            return findChild(label, "select")
        }

        function test_captions_and_values_follow_the_language() {
            const row = createTemporaryObject(row_component, scene)
            const expected_zh = ["我说", "对方听", "对方说", "我听"]
            const expected_en = ["I speak", "They hear", "They speak", "I hear"]
            const values = ["Chinese", "English", "English", "中文"]
            for (let i = 0; i < 4; ++i) {
                compare(select_of(row.children[i]).label, expected_zh[i])
                compare(select_of(row.children[i]).value, values[i])
            }
            Lang.select_language("en")
            for (let i = 0; i < 4; ++i)
                compare(select_of(row.children[i]).label, expected_en[i])
        }

        function test_only_the_open_index_is_open() {
            const row = createTemporaryObject(row_component, scene)
            for (let i = 0; i < 4; ++i)
                verify(!select_of(row.children[i]).open)
            row.open_index = 2
            for (let i = 0; i < 4; ++i)
                compare(select_of(row.children[i]).open, i === 2)
        }

        function test_missing_language_gives_an_empty_value() {
            const label = createTemporaryObject(label_component, scene,
                                                { index: 1, label_language_indices: [0, 7] })
            compare(select_of(label).value, "")
            compare(select_of(label).label, "对方听")
            label.label_language_indices = []
            compare(select_of(label).value, "中文")
            const stray = createTemporaryObject(label_component, scene, { index: 5 })
            compare(select_of(stray).label, "")
        }

        function test_click_reports_the_index_when_interactive() {
            const label = createTemporaryObject(label_component, scene, { index: 3 })
            const spy = createTemporaryObject(spy_component, scene, { target: label, signalName: "label_clicked" })
            mouseClick(select_of(label))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 3)
            verify(findChild(select_of(label), "chevron").item !== null)
            label.labels_interactive = false
            compare(findChild(select_of(label), "chevron").item, null)
            mouseClick(select_of(label))
            select_of(label).accessiblePressAction()
            compare(spy.count, 1)
            verify(!select_of(label).enabled)
        }

        function test_decorations_and_their_geometry_data() {
            return [{ tag: "0", index: 0, separator: false, arrow: false, select_x: 0 },
                    { tag: "1", index: 1, separator: false, arrow: true, select_x: 22 },
                    { tag: "2", index: 2, separator: true, arrow: false, select_x: 15 },
                    { tag: "3", index: 3, separator: false, arrow: true, select_x: 22 }]
        }
        function test_decorations_and_their_geometry(data) {
            const label = createTemporaryObject(label_component, scene, { index: data.index })
            const separator = findChild(label, "separator")
            const arrow = findChild(label, "arrow")
            compare(separator.item !== null, data.separator)
            compare(arrow.item !== null, data.arrow)
            if (data.separator) {
                compare(Qt.rect(separator.x, separator.y, separator.width, separator.height), Qt.rect(0, 0, 13, 36))
                const line = separator.item.children[0]
                compare(Qt.rect(line.x, line.y, line.width, line.height), Qt.rect(6, 10, 1, 16))
            }
            if (data.arrow) {
                compare(Qt.rect(arrow.x, arrow.y, arrow.width, arrow.height), Qt.rect(0, 0, 20, 36))
                compare(arrow.item.Accessible.name, "→")
            }
            const select = select_of(label)
            compare(select.x, data.select_x)
            compare(select.width, select.preferred_width)
            compare(select.horizontal_padding, 2)
            compare(select.spacing, 4)
            verify(select.align_start)
            compare(label.height, 36)
            compare(label.implicitWidth, data.select_x + select.width)
        }

        function test_anchor_reported_again_after_a_move() {
            const label = createTemporaryObject(label_component, scene, { index: 2, x: 10, y: 30 })
            const spy = createTemporaryObject(spy_component, scene, { target: label, signalName: "label_anchor" })
            label.x = 100
            verify(spy.count >= 1)
            const select = select_of(label)
            const last = spy.signalArguments[spy.count - 1]
            compare(last[0], 2)
            compare(last[1], 100 + 15 + select.width / 2)
            compare(last[2], 30 + 18)
            compare(last[3], select.width)
        }
    }
}
