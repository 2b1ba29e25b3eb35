import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The workspace ID row on the real root: every edit saved whole, the
// window's verdict under the input and the row's height.
Item {
    id: scene
    width: 720
    height: 300

    TestCase {
        name: "WorkspaceIdField"
        when: windowShown

        Component {
            id: host_component
            Item {
                anchors.fill: parent
                property alias win: root
                property alias field: field
                MainRoot {
                    id: root
                    anchors.fill: parent
                    bridge: RecordingBridge {}
                }
                WorkspaceIdField {
                    id: field
                    win: root
                    x: 28
                    width: 604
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
            win.qwen_workspace_id_text = "ws-stored"
            win.bridge.clear()
        }

        function cleanup() {
            Lang.select_language("")
        }

        function saves() {
            return win.bridge.calls.filter(c => c.startsWith("save_workspace_id"))
        }

        function test_each_edit_is_saved_whole() {
            const field = host.field
            compare(field.field.input.text, "")
            field.focus_input()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_B)
            compare(saves(), ['save_workspace_id("a")', 'save_workspace_id("ab")'])
            keyClick(Qt.Key_Backspace)
            keyClick(Qt.Key_Backspace)
            compare(saves()[3], 'save_workspace_id("")')
        }

        function test_status_grows_the_row_and_keeps_the_input_centred_data() {
            return [
                { tag: "ok", status: 0, message: "", reserve: 38 },
                { tag: "invalid", status: 1, message: "Invalid workspace ID or Beijing API URL", reserve: 58 },
                { tag: "not saved", status: 2, message: "Workspace not saved. Please try again.", reserve: 58 }
            ]
        }
        function test_status_grows_the_row_and_keeps_the_input_centred(data) {
            Lang.select_language("en")
            win.workspace_id_status = data.status
            const field = host.field
            const input = findChild(field, "workspace_input")
            compare(input.error_text, data.message)
            compare(field.height, Math.max(field.column_height, data.reserve) + 25)
            compare(input.y, (field.height - 1 - input.height) / 2)
            compare(input.x, 604 - 260)
            compare(input.width, 260)
        }

        function test_signed_out_is_read_only() {
            win.signed_in = false
            verify(findChild(host.field, "workspace_input").read_only)
        }
    }
}
