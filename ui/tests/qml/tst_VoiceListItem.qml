import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// One saved-voice row: what each state shows and allows, the texts elided
// within the room left of the button, every way of using the voice, keys
// the row consumes, and the remembered row taking the keys back.
Item {
    id: scene
    width: 700
    height: 300

    TestCase {
        name: "VoiceListItem"
        when: windowShown

        Pixels {
            id: pixels
        }

        Component {
            id: host_component
            // The row inside a holder that counts the keys the row passes on.
            Item {
                property alias row: row
                property var passed: []
                width: 600
                height: 80
                Keys.onPressed: event => passed.push(event.key)
                VoiceListItem {
                    id: row
                    x: 10
                    row_width: 560
                    voice_row: ({ "name": "我的音色", "detail": "qwen-tts-vc · 北京", "voice_id": "v1",
                                  "needs_postpaid_confirmation": false, "compatible": true, "selected": false })
                }
            }
        }
        Component {
            id: row_component
            VoiceListItem {
                row_width: 560
            }
        }
        Component {
            id: spy_component
            SignalSpy {
                signalName: "activate"
            }
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function make(fields, extra) {
            const row = { "name": "我的音色", "detail": "qwen-tts-vc · 北京", "voice_id": "v1",
                          "needs_postpaid_confirmation": false, "compatible": true, "selected": false }
            Object.assign(row, fields)
            const host = createTemporaryObject(host_component, scene)
            host.row.voice_row = row
            if (extra)
                Object.assign(host.row, extra)
            return host
        }
        function part(item, name) {
            return findChild(item, name)
        }

        function test_states_data() {
            return [
                { tag: "usable", compatible: true, selected: false, actions: true, detail: "qwen-tts-vc · 北京",
                  amber: false, label: "使用此音色", enabled: true },
                { tag: "in use", compatible: true, selected: true, actions: true, detail: "qwen-tts-vc · 北京",
                  amber: false, label: "使用中", enabled: false },
                { tag: "incompatible", compatible: false, selected: false, actions: true,
                  detail: "与当前服务配置不兼容", amber: true, label: "使用此音色", enabled: false },
                { tag: "incompatible in use", compatible: false, selected: true, actions: true,
                  detail: "与当前服务配置不兼容", amber: true, label: "使用中", enabled: false },
                { tag: "page forbids", compatible: true, selected: false, actions: false, detail: "qwen-tts-vc · 北京",
                  amber: false, label: "使用此音色", enabled: false },
                { tag: "incompatible, empty detail", compatible: false, selected: false, actions: true, blank: true,
                  detail: "与当前服务配置不兼容", amber: true, label: "使用此音色", enabled: false },
            ]
        }
        function test_states(data) {
            const host = make({ "compatible": data.compatible, "selected": data.selected,
                                "detail": data.blank ? "" : "qwen-tts-vc · 北京" },
                              { actions_enabled: data.actions })
            const row = host.row
            const spy = createTemporaryObject(spy_component, scene, { target: row })
            const detail = part(row, "detail")
            const button = part(row, "use_button")
            compare(detail.text, data.detail)
            compare(A11yProbe.name(detail), data.detail)
            verify(Qt.colorEqual(detail.color, data.amber ? "#7f6423" : "#6b6b6b"))
            compare(button.text, data.label)
            compare(A11yProbe.name(button), data.label)
            compare(button.enabled, data.enabled)
            compare(button.opacity, data.enabled ? 1 : 0.45)
            verify(Qt.colorEqual(part(button, "label").color, "#111111"))
            mouseClick(button)
            verify(A11yProbe.press(button))
            row.forceActiveFocus()
            part(row, "row_focus").forceActiveFocus()
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Space)
            compare(spy.count, data.enabled ? 4 : 0)
            // Return and Space stay with the row either way.
            compare(host.passed, [])
        }

        function test_colours_follow_the_scheme() {
            const host = make({ "compatible": false })
            Theme.dark = true
            verify(Qt.colorEqual(part(host.row, "detail").color, "#e8c14a"))
            verify(Qt.colorEqual(part(host.row, "title").color, "#ececec"))
            verify(Qt.colorEqual(part(host.row, "divider").color, "#363636"))
            host.row.voice_row = Object.assign({}, host.row.voice_row, { "compatible": true })
            verify(Qt.colorEqual(part(host.row, "detail").color, "#a1a1a1"))
        }

        function test_texts_follow_the_language() {
            const host = make({ "selected": true })
            Lang.select_language("en")
            compare(part(host.row, "use_button").text, "In use")
            host.row.voice_row = Object.assign({}, host.row.voice_row, { "selected": false, "compatible": false })
            compare(part(host.row, "use_button").text, "Use this voice")
            compare(part(host.row, "detail").text, "Incompatible with the current service settings")
        }

        function test_geometry_and_ellipsis() {
            const host = make({ "name": "很长的音色名字".repeat(20), "detail": "detail ".repeat(40) })
            const row = host.row
            compare(row.height, 72)
            const column = part(row, "text_column")
            compare(column.width, 560 - 140)
            compare(column.y, 12)
            verify(part(row, "title").truncated)
            verify(part(row, "detail").truncated)
            compare(part(row, "title").width, 420)
            const button = part(row, "use_button")
            compare([button.x, button.y, button.width, button.height], [560 - 128, 12, 112, 36])
            compare(part(row, "divider").y, 71)
            // The detail follows the title after 4 px and the spare height.
            const title = part(row, "title")
            const detail = part(row, "detail")
            const spare = (48 - 4 - title.implicitHeight - detail.implicitHeight) / 2
            compare(title.y, 0)
            fuzzyCompare(detail.y, title.implicitHeight + spare + 4, 1e-9)
        }

        function test_other_keys_pass_on_and_focus_reports() {
            const host = make({})
            const row = host.row
            const focused = createTemporaryObject(spy_component, scene, { target: row, signalName: "focused" })
            part(row, "row_focus").forceActiveFocus()
            compare(focused.count, 1)
            verify(part(row, "row_focus_ring").border.width === 2)
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Down)
            compare(host.passed, [Qt.Key_A, Qt.Key_Down])
            part(row, "use_button").forceActiveFocus()
            compare(focused.count, 2)
            verify(part(part(row, "use_button"), "focus_ring").visible)
            compare(part(row, "row_focus_ring").border.width, 0)
        }

        function test_a_press_on_the_row_focuses_it() {
            const host = make({})
            mousePress(part(host.row, "row_focus"), 30, 30)
            mouseRelease(part(host.row, "row_focus"), 30, 30)
            verify(part(host.row, "row_focus").activeFocus)
        }

        function test_focus_request_moves_to_the_remembered_row_data() {
            return [
                { tag: "this row, list focused", index: 2, remembered: 2, list: true, focus: true },
                { tag: "another row", index: 1, remembered: 2, list: true, focus: false },
                { tag: "list not focused", index: 2, remembered: 2, list: false, focus: false },
            ]
        }
        function test_focus_request_moves_to_the_remembered_row(data) {
            const host = make({}, { row_index: data.index, focused_index: data.remembered, list_focused: data.list })
            const scope = part(host.row, "row_focus")
            verify(!scope.activeFocus)
            host.forceActiveFocus()
            host.row.focus_request = 1
            compare(scope.activeFocus, data.focus)
        }

        function test_a_recreated_remembered_row_takes_the_keys_data() {
            return [{ tag: "asked before", request: 3, focus: true }, { tag: "never asked", request: 0, focus: false }]
        }
        function test_a_recreated_remembered_row_takes_the_keys(data) {
            const row = createTemporaryObject(row_component, scene, {
                voice_row: { "name": "a", "detail": "", "voice_id": "a", "needs_postpaid_confirmation": false,
                             "compatible": true, "selected": false },
                row_index: 1, focused_index: 1, list_focused: true, focus_request: data.request })
            compare(part(row, "row_focus").activeFocus, data.focus)
        }

        function test_names_are_plain_text() {
            const host = make({ "name": "<b>x</b>", "detail": "<i>d</i>" })
            const title = part(host.row, "title")
            compare(title.text.length, 8)
            compare(title.textFormat, Text.PlainText)
            compare(part(host.row, "detail").textFormat, Text.PlainText)
            compare(A11yProbe.name(part(host.row, "row_focus")), "<b>x</b>")
        }
    }
}
