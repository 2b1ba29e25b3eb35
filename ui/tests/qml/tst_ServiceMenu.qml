import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The service menu on the real root: where it hangs, its rows' texts and
// marks, and what a click on a row, the manage row or outside does.
Item {
    id: scene
    width: 1200
    height: 800

    TestCase {
        name: "ServiceMenu"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        property var win: null

        function init() {
            failOnWarning(/.*/)
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.signed_in = true
            win.service_menu_open = true
            wait(0)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function part(name) {
            return findChild(findChild(win, "ServiceMenu").item, name)
        }

        function test_placement_data() {
            return [
                { tag: "fixed", chips: false, page: 0, anchor: [500, 30, 80, 36], at: [264, 48] },
                { tag: "venue", chips: true, page: 2, anchor: [500, 30, 80, 36], at: [264, 48] },
                { tag: "anchored", chips: true, page: 0, anchor: [500, 30, 80, 36], at: [500, 70] },
                { tag: "left clamp", chips: true, page: 0, anchor: [100, 30, 80, 36], at: [260, 70] },
                { tag: "right clamp", chips: true, page: 0, anchor: [1100, 30, 80, 36], at: [-1, 70] }
            ]
        }
        function test_placement(data) {
            win.four_chip_layout = data.chips
            win.active_page = data.page
            win.popup_anchor_rect = Qt.rect(data.anchor[0], data.anchor[1], data.anchor[2], data.anchor[3])
            const panel = part("panel")
            verify(panel.width >= 300)
            compare(panel.height, 287)
            compare(panel.x, data.at[0] < 0 ? scene.width - panel.width - 10 : data.at[0])
            compare(panel.y, data.at[1])
        }

        function test_row_texts_data() {
            return [
                { tag: "managed zh", english: false, managed: true, keys: [false, false, false, false],
                  doubao: "豆包同声传译 2.0 · Kelvra 服务", gemini: "即将上架" },
                { tag: "no key zh", english: false, managed: false, keys: [false, false, false, false],
                  doubao: "豆包同声传译 2.0 · 未配置密钥", gemini: "即将上架" },
                { tag: "key en", english: true, managed: false, keys: [true, false, false, false],
                  doubao: "Doubao Simultaneous Interpretation 2.0 · Key configured", gemini: "Coming soon" }
            ]
        }
        function test_row_texts(data) {
            Lang.select_language(data.english ? "en" : "zh")
            win.managed_access = data.managed
            win.api_key_rows = data.keys
            compare(part("service_row_0").subtitle, data.doubao)
            compare(part("service_row_1").title, "Gemini Live")
            compare(part("service_row_1").subtitle, data.gemini)
            verify(!part("service_row_1").enabled)
            compare(part("service_row_3").title, data.english ? "Qwen Live" : "千问 Live")
            // Qwen, Doubao, Gemini, OpenAI from the top.
            verify(part("service_row_3").y < part("service_row_0").y)
            verify(part("service_row_1").y < part("service_row_2").y)
        }

        function test_marks_follow_the_page_service() {
            win.service_index = 0
            win.venue_provider_index = 3
            win.service_menu_highlight = 3
            verify(part("service_row_0").selected)
            verify(part("service_row_3").highlighted)
            verify(!part("manage_row").highlighted)
            win.service_menu_on_venue = true
            verify(part("service_row_3").selected)
            verify(!part("service_row_0").selected)
            win.service_menu_highlight = 5
            verify(part("manage_row").highlighted)
            verify(!part("service_row_3").highlighted)
            // A coming-soon row is never marked.
            win.service_menu_highlight = 1
            win.venue_provider_index = 1
            verify(!part("service_row_1").highlighted)
            verify(!part("service_row_1").selected)
        }

        function test_clicks() {
            win.service_index = 0
            mouseClick(part("service_row_1"))
            verify(win.service_menu_open)
            compare(win.bridge.calls_of("change_service").length, 0)
            mouseClick(part("service_row_3"))
            verify(!win.service_menu_open)
            compare(win.service_index, 3)
            compare(win.bridge.calls_of("change_service")[0].args, [3])
        }

        function test_manage_row_and_backdrop() {
            win.settings_page = 2
            mouseClick(part("manage_row"))
            verify(!win.service_menu_open)
            compare(win.settings_page, 0)
            verify(win.settings_open)
            win.settings_open = false
            win.service_menu_open = true
            wait(0)
            mouseClick(part("panel"), 2, 2)
            verify(win.service_menu_open)
            mouseClick(scene, 5, 600)
            verify(!win.service_menu_open)
        }
    }
}
