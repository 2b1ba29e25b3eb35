import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 400
    height: 100

    TestCase {
        name: "StatusPill"
        when: windowShown

        Pixels {
            id: pixels
        }

        Component {
            id: pill_component
            StatusPill {
                text: "Ready"
            }
        }

        function cleanup() {
            Theme.dark = false
        }

        function test_width_follows_the_tone_data() {
            return [{ tag: "idle", tone: "idle", extra: 20, label_x: 10, spinner: false, dot: false },
                    { tag: "connecting", tone: "connecting", extra: 38, label_x: 28, spinner: true, dot: false },
                    { tag: "live", tone: "live", extra: 32, label_x: 22, spinner: false, dot: true },
                    { tag: "danger", tone: "danger", extra: 32, label_x: 22, spinner: false, dot: true },
                    { tag: "success", tone: "success", extra: 32, label_x: 22, spinner: false, dot: true },
                    { tag: "Live", tone: "Live", extra: 32, label_x: 22, spinner: false, dot: false },
                    { tag: "empty", tone: "", extra: 32, label_x: 22, spinner: false, dot: false }]
        }
        function test_width_follows_the_tone(data) {
            const pill = createTemporaryObject(pill_component, scene, { tone: data.tone })
            const label = findChild(pill, "label")
            compare(pill.width, label.implicitWidth + data.extra)
            compare(label.x, data.label_x)
            compare(label.width, label.implicitWidth)
            compare(findChild(pill, "spinner").item !== null, data.spinner)
            compare(findChild(pill, "dot").item !== null, data.dot)
            pill.secondary_text = "00:12"
            pill.show_secondary_text = true
            const secondary = findChild(pill, "secondary")
            compare(pill.width, label.implicitWidth + data.extra + secondary.implicitWidth + 6)
            compare(secondary.x, pill.width - secondary.implicitWidth - 10)
            compare(label.width, label.implicitWidth)
        }

        function test_other_tones_are_grey() {
            const pill = createTemporaryObject(pill_component, scene, { tone: "Live" })
            compare(findChild(pill, "label").color, "#6b6b6b")
            verify(pixels.over_white(grabImage(pill).pixel(4, 12), "#0d111111"))
        }

        function test_indicators_are_centred_on_the_height_data() {
            return [{ tag: "30", height: 30, dot_y: 12, spinner_y: 9 }, { tag: "24", height: 24, dot_y: 9, spinner_y: 6 }]
        }
        function test_indicators_are_centred_on_the_height(data) {
            const live = createTemporaryObject(pill_component, scene, { tone: "live", height: data.height })
            const connecting = createTemporaryObject(pill_component, scene,
                                                     { tone: "connecting", height: data.height, y: 40 })
            const dot = findChild(live, "dot").item
            compare(dot.mapToItem(live, 0, 0), Qt.point(10, data.dot_y))
            compare(dot.width, 6)
            const spinner = findChild(connecting, "spinner").item
            compare(spinner.mapToItem(connecting, 0, 0), Qt.point(10, data.spinner_y))
            compare(spinner.width, 12)
            compare(spinner.height, 12)
        }

        function test_danger_recolours_with_the_scheme() {
            const pill = createTemporaryObject(pill_component, scene, { tone: "danger", height: 30 })
            const label = findChild(pill, "label")
            compare(label.color, "#dc2626")
            verify(Qt.colorEqual(grabImage(pill).pixel(12, 14), "#dc2626"))
            Theme.dark = true
            compare(label.color, "#f06363")
            verify(Qt.colorEqual(grabImage(pill).pixel(12, 14), "#f06363"))
        }
    }
}
