import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 80
    height: 80

    TestCase {
        name: "TwoStateIndicator"
        when: windowShown

        Component {
            id: indicator_component
            TwoStateIndicator {}
        }

        function cleanup() {
            Theme.dark = false
        }

        function test_exactly_one_icon_for_the_flag() {
            const indicator = createTemporaryObject(indicator_component, scene, { ok: true, height: 30 })
            const check = findChild(indicator, "check")
            const alert = findChild(indicator, "alert")
            verify(check.item !== null)
            compare(alert.item, null)
            indicator.ok = false
            compare(check.item, null)
            verify(alert.item !== null)
        }

        function test_icon_is_centred_on_the_height_data() {
            return [{ tag: "30", height: 30, y: 6 }, { tag: "18", height: 18, y: 0 }, { tag: "10", height: 10, y: -4 }]
        }
        function test_icon_is_centred_on_the_height(data) {
            const indicator = createTemporaryObject(indicator_component, scene, { ok: false, height: data.height, y: 20 })
            const icon = findChild(indicator, "alert").item
            const corner = icon.mapToItem(indicator, 0, 0)
            compare(corner.x, 0)
            compare(corner.y, data.y)
            compare(icon.width, 18)
            compare(icon.height, 18)
        }

        function test_alert_draws_its_dot() {
            const indicator = createTemporaryObject(indicator_component, scene, { ok: false, height: 18 })
            const image = grabImage(findChild(indicator, "alert").item)
            // The dot at (12, 16.5) of the view box, (9, 12.4) here, below
            // the bar's end at 9.75: a flat-capped dot leaves it empty.
            const dot = image.pixel(9, 12)
            verify(dot.r < 0.75 && dot.b < 0.5, dot)
        }

        function test_check_recolours_with_the_scheme_without_a_new_icon() {
            const indicator = createTemporaryObject(indicator_component, scene, { ok: true, height: 18 })
            const check = findChild(indicator, "check").item
            // The stroke's corner at (10, 17) of the view box.
            verify(Qt.colorEqual(grabImage(check).pixel(7, 12), "#17a34a"))
            Theme.dark = true
            compare(findChild(indicator, "check").item, check)
            verify(Qt.colorEqual(grabImage(check).pixel(7, 12), "#3ec46d"))
        }
    }
}
