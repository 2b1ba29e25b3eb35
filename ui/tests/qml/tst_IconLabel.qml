import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 400
    height: 100

    TestCase {
        name: "IconLabel"
        when: windowShown

        Component {
            id: label_component
            IconLabel {}
        }

        function cleanup() {
            Theme.dark = false
        }

        function test_without_text_the_icon_alone_is_centred() {
            const label = createTemporaryObject(label_component, scene, { icon: "refresh", width: 100 })
            compare(findChild(label, "text_part").item, null)
            compare(label.implicitWidth, 18)
            compare(label.implicitHeight, 30)
            compare(findChild(label, "icon_box").mapToItem(label, 0, 0).x, 41)
        }

        function test_text_adds_padding_spacing_and_its_width_data() {
            return [{ tag: "padding 12", padding: 12 }, { tag: "padding 16", padding: 16 }]
        }
        function test_text_adds_padding_spacing_and_its_width(data) {
            const label = createTemporaryObject(label_component, scene,
                                                { icon: "refresh", text: "Retry", padding: data.padding })
            const text = findChild(label, "text_part").item
            const w = text.implicitWidth
            verify(w > 0)
            compare(label.implicitWidth, data.padding + 18 + 8 + w + data.padding)
            label.width = label.implicitWidth + 40
            const icon_x = findChild(label, "icon_box").mapToItem(label, 0, 0).x
            compare(icon_x, data.padding + 20)
            compare(text.mapToItem(label, 0, 0).x, icon_x + 26)
            compare(text.height, 30)
            compare(text.verticalAlignment, Text.AlignVCenter)
        }

        function test_text_part_follows_the_text() {
            const label = createTemporaryObject(label_component, scene, { icon: "copy", text: "Copy" })
            verify(findChild(label, "text_part").item !== null)
            label.text = ""
            compare(findChild(label, "text_part").item, null)
            compare(label.implicitWidth, 18)
        }

        function test_a_narrow_row_starts_at_the_left_padding() {
            const label = createTemporaryObject(label_component, scene,
                                                { icon: "refresh", text: "Check service and key", width: 60 })
            compare(findChild(label, "icon_box").mapToItem(label, 0, 0).x, 12)
            const text = findChild(label, "text_part").item
            compare(text.mapToItem(label, 0, 0).x, 38)
            compare(text.wrapMode, Text.NoWrap)
        }

        function test_empty_icon_keeps_its_cell() {
            const label = createTemporaryObject(label_component, scene, { text: "Check" })
            const w = findChild(label, "text_part").item.implicitWidth
            compare(label.implicitWidth, 12 + 18 + 8 + w + 12)
        }

        function test_scheme_flips_icon_and_text() {
            const label = createTemporaryObject(label_component, scene, { icon: "play", text: "Play" })
            const text = findChild(label, "text_part").item
            const icon = findChild(label, "icon_box")
            verify(Qt.colorEqual(grabImage(icon).pixel(9, 15), "#111111"))
            compare(text.color, "#111111")
            Theme.dark = true
            verify(Qt.colorEqual(grabImage(icon).pixel(9, 15), "#ececec"))
            compare(text.color, "#ececec")
        }
    }
}
