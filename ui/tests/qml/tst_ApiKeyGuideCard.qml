import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The key guide card on the real root: hint or failure message, the
// button clears the message before asking for the guide, sizes.
Item {
    id: scene
    width: 720
    height: 300

    TestCase {
        name: "ApiKeyGuideCard"
        when: windowShown

        Component {
            id: host_component
            Item {
                anchors.fill: parent
                property alias win: root
                property alias card: card
                MainRoot {
                    id: root
                    anchors.fill: parent
                    bridge: RecordingBridge {}
                }
                ApiKeyGuideCard {
                    id: card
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
            win.bridge.clear()
        }

        function cleanup() {
            Lang.select_language("")
        }

        function test_message_cleared_before_the_guide_is_asked_for() {
            win.service_index = 0
            win.api_key_guide_message = "无法打开指南"
            compare(host.card.description, RuntimeText.localize_text("无法打开指南"))
            let message_at_call = null
            win.bridge.actions = { "open_api_key_guide": () => { message_at_call = win.api_key_guide_message } }
            mouseClick(host.card.button)
            compare(message_at_call, "")
            compare(win.bridge.calls, ["open_api_key_guide(0)"])
            compare(host.card.description, "在哪里获取千问、豆包密钥、在哪里填写，以及常见错误的处理")
        }

        function test_keys_open_the_guide_for_the_current_service_data() {
            return [
                { tag: "space", key: Qt.Key_Space, calls: ["open_api_key_guide(3)"] },
                { tag: "return", key: Qt.Key_Return, calls: ["open_api_key_guide(3)"] },
                { tag: "letter", key: Qt.Key_A, calls: [] }
            ]
        }
        function test_keys_open_the_guide_for_the_current_service(data) {
            win.service_index = 3
            host.card.button.forceActiveFocus()
            keyClick(data.key)
            compare(win.bridge.calls, data.calls)
        }

        function test_geometry() {
            Lang.select_language("en")
            const card = host.card
            const description = findChild(card, "note")
            compare(card.height, description.implicitHeight + 48)
            const button = card.button.mapToItem(card, 0, 0)
            compare(button.x + card.button.width, 604)
            compare(button.y, (card.height - 1 - 30) / 2)
            compare(findChild(card, "title").width, 604 - card.button_width - 16)
            compare(card.button.Accessible.name, "Open guide")
        }
    }
}
