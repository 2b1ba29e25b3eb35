import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// Service rows on the real root: which can be chosen, what the badge says,
// heights, pointer, keys, the dot, colours and the screen reader's node.
Item {
    id: scene
    width: 720
    height: 400

    TestCase {
        name: "ServiceRow"
        when: windowShown

        Component {
            id: host_component
            Item {
                anchors.fill: parent
                property alias win: root
                property alias column: column
                MainRoot {
                    id: root
                    anchors.fill: parent
                    bridge: RecordingBridge {}
                }
                KeyScope {
                    width: 660
                    height: 400
                    Column {
                        id: column
                        x: 28
                        width: 604
                        Repeater {
                            model: root.service_order
                            delegate: Item {
                                required property int index
                                required property var modelData
                                width: column.width
                                height: row.height
                                ServiceRow {
                                    id: row
                                    win: root
                                    service: modelData
                                    row_index: index
                                    width: parent.width
                                }
                            }
                        }
                    }
                }
            }
        }

        property var host: null
        property var win: null

        function init() {
            failOnWarning(/.*/)
            host = createTemporaryObject(host_component, scene)
            win = host.win
            win.signed_in = true
            win.service_index = 3
            win.bridge.clear()
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function rows() {
            const list = []
            for (let i = 0; i < host.column.children.length; ++i) {
                const row = findChild(host.column.children[i], "ServiceRow")
                if (row)
                    list.push(row)
            }
            return list
        }
        function row_of(service) {
            return rows().find(row => row.service === service)
        }
        function dot(row) {
            return findChild(row, "dot_slot").item
        }
        function selects() {
            return win.bridge.calls.filter(c => c.startsWith("change_service"))
        }

        function test_order_heights_and_separators() {
            compare(rows().map(row => row.service), [3, 0, 1, 2])
            compare(rows().map(row => row.height), [66, 66, 66, 65])
            compare(rows().map(row => findChild(row, "separator").visible), [true, true, true, false])
            // Radio and badge centred above the separator.
            compare(findChild(rows()[0], "radio").y, 23.5)
            compare(findChild(rows()[3], "radio").y, 23.5)
            compare(findChild(rows()[3], "badge").y, 20.5)
        }

        function test_coming_soon_rows_with_a_key_are_inert() {
            win.api_key_rows = [true, true, true, true]
            win.service_index = 1
            for (const service of [1, 2]) {
                const row = row_of(service)
                compare(row.status_text, "即将上架")
                verify(!row.green)
                verify(!row.selectable)
                verify(!row.selected)
                compare(dot(row), null)
                mouseMove(row, 100, 30)
                mouseClick(row, 100, 30)
                compare(findChild(row, "hover").color, Qt.color("#00000000"))
                verify(!findChild(row, "key_scope").activeFocusOnTab || !findChild(row, "key_scope").enabled)
            }
            compare(selects(), [])
        }

        function test_status_badge_data() {
            return [
                { tag: "key", keys: [false, false, false, true], text: "Key configured", green: true },
                { tag: "no key", keys: [true, false, false, false], text: "Not set", green: false },
                { tag: "short list", keys: [], text: "Not set", green: false }
            ]
        }
        function test_status_badge(data) {
            Lang.select_language("en")
            win.api_key_rows = data.keys
            const row = row_of(3)
            compare(row.status_text, data.text)
            compare(row.green, data.green)
            verify(Qt.colorEqual(findChild(row, "badge").color, data.green ? "#1f17a34a" : "#0d111111"))
            compare(row.Accessible.name, "Qwen Live · Qwen qwen3.8-livetranslate · " + data.text)
        }

        function test_click_moves_the_dot() {
            verify(dot(row_of(3)) !== null)
            mouseClick(row_of(0), 100, 30)
            compare(selects(), ["change_service(0)"])
            compare(win.service_index, 0)
            compare(dot(row_of(3)), null)
            verify(dot(row_of(0)) !== null)
        }

        function test_keys_data() {
            return [
                { tag: "space", key: Qt.Key_Space, calls: ["change_service(0)"] },
                { tag: "return", key: Qt.Key_Return, calls: ["change_service(0)"] },
                { tag: "letter", key: Qt.Key_A, calls: [] }
            ]
        }
        function test_keys(data) {
            const scope = findChild(row_of(0), "key_scope")
            scope.forceActiveFocus()
            verify(findChild(row_of(0), "focus_ring").visible)
            keyClick(data.key)
            compare(selects(), data.calls)
        }

        function test_running_keeps_the_mark_but_is_inert() {
            const row = row_of(0)
            findChild(row, "key_scope").forceActiveFocus()
            for (const flag of ["translation_running", "venue_running"]) {
                win[flag] = true
                verify(!row.selectable)
                verify(dot(row_of(3)) !== null)
                mouseClick(row, 100, 30)
                keyClick(Qt.Key_Space)
                verify(A11yProbe.press(row))
                win[flag] = false
            }
            compare(selects(), [])
            verify(A11yProbe.press(row))
            compare(selects(), ["change_service(0)"])
        }

        // A row that cannot be chosen is announced off, whatever the reason,
        // and keeps its name, role and mark; one that can is announced on.
        function test_rows_drawn_off_are_announced_off_data() {
            return [
                { tag: "coming soon", service: 1, state: {}, off: true },
                { tag: "a meeting running", service: 0, state: { translation_running: true }, off: true },
                { tag: "a venue run going", service: 0, state: { venue_running: true }, off: true },
                { tag: "signed out", service: 0, state: { signed_in: false }, off: true },
                { tag: "choosable", service: 0, state: {}, off: false },
            ]
        }
        function test_rows_drawn_off_are_announced_off(data) {
            Object.assign(win, data.state)
            const row = row_of(data.service)
            compare(A11yProbe.role(row), Accessible.RadioButton)
            compare(A11yProbe.states(row).disabled, data.off)
            compare(A11yProbe.states(row).checkable, true)
            verify(A11yProbe.name(row).startsWith(row.provider_name + " · "))
            const current = row_of(3)
            compare(A11yProbe.states(current).checked, true)
            compare(A11yProbe.states(current).disabled, data.off && data.tag !== "coming soon")
        }

        function test_long_model_line_grows_the_row() {
            scene.width = 260
            host.column.width = 200
            const row = row_of(0)
            Lang.select_language("en")
            verify(findChild(row, "model").implicitHeight > 18)
            compare(row.height, findChild(row, "model").implicitHeight + 23 + 24 + 1)
            scene.width = 720
        }

        function test_hover_colour_per_scheme_data() {
            return [
                { tag: "light", dark: false, hover: "#0d111111" },
                { tag: "dark", dark: true, hover: "#0dececec" }
            ]
        }
        function test_hover_colour_per_scheme(data) {
            Theme.dark = data.dark
            const hover = findChild(row_of(0), "hover")
            mouseMove(row_of(0), 100, 30)
            tryCompare(hover, "color", Qt.color(data.hover))
            mouseMove(row_of(0), -50, -50)
            tryCompare(hover, "color", Qt.color("#00000000"))
        }
    }
}
