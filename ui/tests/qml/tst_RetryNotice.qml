import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 600
    height: 300

    TestCase {
        name: "RetryNotice"
        when: windowShown

        Component {
            id: notice_component
            RetryNotice {
                width: 460
                name: "Doubao"
            }
        }
        Component {
            id: spy_component
            SignalSpy {}
        }

        function cleanup() {
            Lang.select_language("")
            Theme.dark = false
        }

        function test_default_message_when_empty() {
            const notice = createTemporaryObject(notice_component, scene)
            compare(findChild(notice, "message").text, "网络中断或服务暂时不可用，翻译已停止，已出现的字幕会保留。")
            notice.message = "密钥无效"
            compare(findChild(notice, "message").text, "密钥无效")
        }

        function test_empty_name_leaves_the_blank() {
            const notice = createTemporaryObject(notice_component, scene, { name: "" })
            compare(findChild(notice, "title").text, "无法连接到 ")
            Lang.select_language("en")
            compare(findChild(notice, "title").text, "Couldn't connect to ")
        }

        function test_language_switch_changes_all_four_texts() {
            const notice = createTemporaryObject(notice_component, scene)
            const retry = findChild(notice, "retry_button")
            const check = findChild(notice, "check_button")
            compare(findChild(notice, "title").text, "无法连接到 Doubao")
            compare(retry.Accessible.name, "重试")
            compare(check.Accessible.name, "检查服务与密钥")
            Lang.select_language("en")
            compare(findChild(notice, "title").text, "Couldn't connect to Doubao")
            compare(findChild(notice, "message").text,
                    "The network dropped or the service is unavailable. Translation stopped; captions so far are kept.")
            compare(retry.Accessible.name, "Retry")
            compare(check.Accessible.name, "Check service and key")
        }

        function test_each_button_its_own_action() {
            const notice = createTemporaryObject(notice_component, scene)
            const retried = createTemporaryObject(spy_component, scene, { target: notice, signalName: "retry" })
            const checked = createTemporaryObject(spy_component, scene, { target: notice, signalName: "check_service" })
            const retry = findChild(notice, "retry_button")
            const check = findChild(notice, "check_button")
            mouseClick(retry)
            compare(retried.count, 1)
            compare(checked.count, 0)
            mouseClick(check)
            compare(retried.count, 1)
            compare(checked.count, 1)
            retry.accessiblePressAction()
            check.accessiblePressAction()
            compare(retried.count, 2)
            compare(checked.count, 2)
            verify(retry.enabled && check.enabled)
            compare(retry.Accessible.role, Accessible.Button)
        }

        function test_texts_wrap_64_narrower_than_the_card() {
            const notice = createTemporaryObject(notice_component, scene, { message: "word ".repeat(60) })
            const message = findChild(notice, "message")
            compare(message.width, 460 - 64)
            verify(message.lineCount > 1)
            compare(message.font.pixelSize, 12)
            compare(message.implicitHeight, 18 * message.lineCount)
            compare(findChild(notice, "title").line_height, 21)
            verify(notice.implicitHeight > message.y + message.height)
        }

        function test_card_colours_follow_the_scheme() {
            const notice = createTemporaryObject(notice_component, scene)
            compare(notice.color, "#1adc2626")
            compare(notice.border.color, "#4ddc2626")
            Theme.dark = true
            compare(notice.color, "#1af06363")
            compare(findChild(notice, "title").color, "#ececec")
            compare(findChild(notice, "message").color, "#a1a1a1")
        }

        // Retry is the white secondary button; the check is a bare ghost
        // until hovered.
        function test_button_bodies() {
            const notice = createTemporaryObject(notice_component, scene)
            const retry_body = findChild(findChild(notice, "retry_button"), "body")
            const check_body = findChild(findChild(notice, "check_button"), "body")
            compare(retry_body.color, "#ffffff")
            compare(retry_body.border.width, 1)
            compare(check_body.color, "#00000000")
            compare(check_body.border.width, 0)
            mouseMove(findChild(notice, "check_button"))
            compare(check_body.color, "#0d111111")
        }

        TextMetrics {
            id: label_metrics
            font.pixelSize: 13
            font.weight: Font.Medium
        }

        function label_width(text) {
            label_metrics.text = text
            return label_metrics.advanceWidth
        }

        // Icon and content column at fixed places, 15 px above and below
        // the content, buttons as wide as their labels plus fixed room.
        function test_rectangles_data() {
            return [{ tag: "zh", language: "" }, { tag: "en", language: "en" }]
        }
        function test_rectangles(data) {
            Lang.select_language(data.language)
            const notice = createTemporaryObject(notice_component, scene, { width: 696 })
            const icon = findChild(notice, "alert_icon")
            compare([icon.x, icon.y, icon.width, icon.height], [17, 16, 18, 18])
            const content = findChild(notice, "content")
            const title = findChild(notice, "title")
            const message = findChild(notice, "message")
            const buttons = findChild(notice, "buttons")
            compare([content.x, content.y, content.width], [47, 15, 632])
            compare(title.width, 632)
            waitForItemPolished(content)
            compare(title.y, 0)
            compare(message.y, title.height + 2)
            compare(buttons.y, message.y + message.height + 10)
            compare(buttons.height, 30)
            compare(notice.implicitHeight, 15 + title.height + 2 + message.height + 10 + 30 + 15)
            const retry = findChild(notice, "retry_button")
            const check = findChild(notice, "check_button")
            waitForItemPolished(buttons)
            const retry_label = data.language === "en" ? "Retry" : "重试"
            const check_label = data.language === "en" ? "Check service and key" : "检查服务与密钥"
            verify(Math.abs(retry.width - (label_width(retry_label) + 50)) < 1)
            verify(Math.abs(check.width - (label_width(check_label) + 26)) < 1)
            compare(retry.x, 0)
            compare(check.x, retry.width + 8)
            compare(retry.height, 30)
            // A long message wraps and grows the card; the icon stays.
            const before = notice.implicitHeight
            notice.message = "word ".repeat(200)
            verify(notice.implicitHeight > before)
            compare(icon.y, 16)
        }
    }
}
