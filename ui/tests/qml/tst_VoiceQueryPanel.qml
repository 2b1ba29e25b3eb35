import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The Doubao query form with a host that keeps the mode and text as the
// page does: placeholders and labels by mode, the mode locked while a
// query runs, the button's states and activations, and the focus requests.
Item {
    id: scene
    width: 700
    height: 300

    TestCase {
        name: "VoiceQueryPanel"
        when: windowShown

        Pixels {
            id: pixels
        }

        Component {
            id: panel_component
            VoiceQueryPanel {
                id: panel
                x: 10
                y: 10
                content_width: 632
                query_enabled: query_text !== ""
                property var zones: []
                property int queries: 0
                onPostpaid_chosen: postpaid => query_postpaid = postpaid
                onText_edited: text => query_text = text
                onZone_focused: zone => zones.push(zone)
                onQuery_voice: ++queries
            }
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function part(panel, name) {
            return findChild(panel, name)
        }
        function input_of(panel) {
            return part(panel, "query_field").input
        }

        function test_geometry() {
            const panel = createTemporaryObject(panel_component, scene)
            const field = part(panel, "query_field")
            const button = part(panel, "query_button")
            compare([field.x, field.y, field.width, field.height], [0, 44, 512, 38])
            compare([button.x, button.y, button.width, button.height], [520, 44, 112, 36])
            compare(part(panel, "note").y, 90)
            compare(panel.implicitHeight, 90 + part(panel, "note").height)
            const mode = part(panel, "mode_switch")
            compare(mode.width, mode.first_width + mode.second_width + 56)
            compare(part(panel, "switch_focus_ring").width, mode.width + 6)
            // A longer note wraps and makes the panel taller.
            const chinese = panel.implicitHeight
            panel.content_width = 200
            verify(panel.implicitHeight > chinese)
            compare(part(panel, "query_field").width, 160)
        }

        function test_mode_sets_placeholder_and_label() {
            const panel = createTemporaryObject(panel_component, scene)
            const field = part(panel, "query_field")
            compare(part(field, "placeholder").text, "KelvraVoice01")
            compare(A11yProbe.name(input_of(panel)), "豆包自定义名称")
            verify(A11yProbe.states(part(panel, "second_option")).checked)
            mouseClick(part(panel, "first_option"))
            compare(panel.query_postpaid, false)
            compare(part(field, "placeholder").text, "S_…")
            Lang.select_language("en")
            compare(A11yProbe.name(input_of(panel)), "Doubao slot ID")
            compare(A11yProbe.name(part(panel, "first_option")), "Existing prepaid slot")
            verify(A11yProbe.states(part(panel, "first_option")).checked)
        }

        function test_switch_keys_data() {
            return [
                { tag: "left", key: Qt.Key_Left, start: true, after: false },
                { tag: "right", key: Qt.Key_Right, start: false, after: true },
                { tag: "space", key: Qt.Key_Space, start: true, after: false },
                { tag: "left while busy", key: Qt.Key_Left, start: true, after: true, busy: true },
                { tag: "space while busy", key: Qt.Key_Space, start: false, after: false, busy: true },
            ]
        }
        function test_switch_keys(data) {
            const panel = createTemporaryObject(panel_component, scene,
                                                { query_postpaid: data.start, busy: data.busy === true })
            part(panel, "switch_focus").forceActiveFocus()
            compare(panel.zones, [1])
            verify(part(panel, "switch_focus_ring").border.width === 3)
            keyClick(data.key)
            compare(panel.query_postpaid, data.after)
        }

        function test_busy_keeps_the_mode_but_takes_the_zone() {
            const panel = createTemporaryObject(panel_component, scene, { busy: true })
            mouseClick(part(panel, "first_option"))
            verify(A11yProbe.press(part(panel, "first_option")))
            compare(panel.query_postpaid, true)
            compare(panel.zones, [1, 1])
            // The field stays editable while a query runs.
            part(panel, "query_field").focus_input()
            keyClick(Qt.Key_A)
            compare(panel.query_text, "a")
        }

        function test_button_needs_the_query_enabled() {
            const panel = createTemporaryObject(panel_component, scene)
            const button = part(panel, "query_button")
            compare(button.opacity, 0.45)
            mouseClick(button)
            verify(A11yProbe.press(button))
            compare(panel.queries, 0)
            part(panel, "query_field").focus_input()
            keyClick(Qt.Key_Space)
            compare(panel.query_text, " ")
            compare(button.opacity, 1)
            // Return in the field starts nothing.
            keyClick(Qt.Key_Return)
            compare(panel.queries, 0)
            mouseClick(button)
            verify(A11yProbe.press(button))
            button.forceActiveFocus()
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Space)
            compare(panel.queries, 4)
            compare(A11yProbe.name(button), "查询音色")
        }

        function test_zone_requests_data() {
            return [
                { tag: "switch", zone: 1, item: "switch_focus" },
                { tag: "field", zone: 2, item: "input" },
                { tag: "button", zone: 3, item: "query_button" },
                { tag: "other", zone: 4, item: "" },
            ]
        }
        function test_zone_requests(data) {
            const panel = createTemporaryObject(panel_component, scene, { query_text: "x" })
            panel.requested_zone = data.zone
            // Naming the zone alone moves nothing.
            verify(!panel.activeFocus)
            panel.zone_focus_request = 1
            if (data.item === "") {
                verify(!part(panel, "switch_focus").activeFocus)
                verify(!input_of(panel).activeFocus)
                verify(!part(panel, "query_button").activeFocus)
                compare(panel.zones, [])
            } else {
                const target = data.item === "input" ? input_of(panel) : part(panel, data.item)
                verify(target.activeFocus)
                compare(panel.zones, [data.zone])
            }
            if (data.zone === 3)
                verify(part(part(panel, "query_button"), "focus_ring").visible)
        }

        function test_dark_scheme_look() {
            const panel = createTemporaryObject(panel_component, scene)
            Theme.dark = true
            const selected = part(panel, "second_option")
            tryVerify(() => Qt.colorEqual(part(selected, "fill").color, "#373737"))
            verify(!part(selected, "outline").visible)
            const body = part(part(panel, "query_button"), "body")
            verify(Qt.colorEqual(body.color, "#2a2a2a"))
            verify(Qt.colorEqual(body.border.color, "#363636"))
        }
    }
}
