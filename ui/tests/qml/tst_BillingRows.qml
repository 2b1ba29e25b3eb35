import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The setup card's billing rows on the real root: the billing mode row,
// the own-key row, the voice notice line, the venue chooser's forwarding
// and the example link's wording.
Item {
    id: scene
    width: 1252
    height: 1100

    TestCase {
        name: "BillingRows"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: RecordingBridge {}
            }
        }

        property var win: null

        Polish {
            id: polish
        }

        function init() {
            failOnWarning(/.*/)
            scene.width = 1252
            win = createTemporaryObject(root_component, scene)
            win.is_windows = true
            tryCompare(Platform, "is_windows", true)
            win.signed_in = true
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
            Platform.is_windows = false
        }

        function panel() {
            polish.settle(this, scene)
            const page = findChild(findChild(win, "MainView").item, "MeetingTranslationPage")
            return findChild(page, "home_panel_slot").item
        }

        function part(name) {
            return findChild(panel(), name)
        }

        function calls() {
            return win.bridge.calls.filter(call => call.startsWith("change_billing_mode")
                                           || call.startsWith("open_") || call.indexOf("venue") >= 0)
        }

        function test_rows_take_the_card_width_and_only_the_filler_grows_data() {
            return [{ tag: "viewport 1000", viewport: 1000, row: 694 },
                    { tag: "viewport 600", viewport: 600, row: 534 },
                    { tag: "viewport 480", viewport: 480, row: 414 }]
        }
        function test_rows_take_the_card_width_and_only_the_filler_grows(data) {
            win.managed_access = false
            scene.width = 252 + data.viewport
            const card = part("BillingModeCard")
            compare(card.width, data.row)
            compare(card.height, 51)
            compare(card.implicitWidth, 498)
            // 16 + 18 + 12 + 112 + 12, then 144 + 12 + 144 + 12.
            const service = part("service_option")
            const own = part("own_api_option")
            compare(service.mapToItem(card, 0, 0), Qt.point(170, 0))
            compare(own.mapToItem(card, 0, 0), Qt.point(326, 0))
            compare([service.width, service.height, own.width, own.height], [144, 51, 144, 51])
            const button = part("service_option_button")
            compare([button.x, button.y, button.width, button.height], [0, 10.5, 144, 30])
            compare(part("filler").width, Math.max(0, data.row - 498))
            compare(part("OwnApiOptionCard").width, data.row)
        }

        function probe(item, x, y) {
            const image = grabImage(scene)
            const point = item.mapToItem(scene, x, y)
            return image.pixel(Math.round(point.x), Math.round(point.y))
        }

        function test_the_mode_in_force_is_the_primary_button_and_swaps_in_place_data() {
            return [{ tag: "light", dark: false, accent: "#2f6feb" }, { tag: "dark", dark: true, accent: "#5a8cf0" }]
        }
        function test_the_mode_in_force_is_the_primary_button_and_swaps_in_place(data) {
            Theme.dark = data.dark
            const service = part("service_option_button")
            const own = part("own_api_option_button")
            compare([service.variant, own.variant], ["primary", "ghost"])
            mouseMove(scene, 5, 1090)
            verify(Qt.colorEqual(probe(service, 4, 15), data.accent), String(probe(service, 4, 15)))
            win.managed_access = false
            compare(part("service_option_button"), service)
            compare(part("own_api_option_button"), own)
            compare([service.variant, own.variant], ["ghost", "primary"])
            verify(Qt.colorEqual(probe(own, 4, 15), data.accent), String(probe(own, 4, 15)))
        }

        function test_options_ask_the_window_even_for_the_mode_in_force() {
            win.bridge.clear()
            mouseClick(part("service_option_button"))
            verify(A11yProbe.press(part("own_api_option_button")))
            part("own_api_option_button").forceActiveFocus()
            keyClick(Qt.Key_Return)
            compare(calls(), ["change_billing_mode(true)", "change_billing_mode(false)", "change_billing_mode(false)"])
            compare(A11yProbe.name(part("service_option_button")), "Kelvra 服务")
            compare(A11yProbe.name(part("own_api_option_button")), "个人 API")
        }

        function test_nothing_acts_while_a_session_or_the_venue_runs_data() {
            // The panel gives way to the session on the page where it runs, so
            // each run is seen from the other page.
            return [{ tag: "meeting translation, seen on the venue page", flag: "translation_running", page: 2 },
                    { tag: "venue, seen on the meeting page", flag: "venue_running", page: 0 },
                    { tag: "browser sign-in, own-key button only", flag: "browser_sign_in_pending", page: 0,
                      own_only: true }]
        }
        function test_nothing_acts_while_a_session_or_the_venue_runs(data) {
            win.managed_access = false
            win.active_page = data.page
            win[data.flag] = true
            const buttons = data.own_only ? [part("configure_button")]
                : [part("service_option_button"), part("own_api_option_button"), part("configure_button")]
            if (data.own_only) {
                compare(part("service_option_button").opacity, 1)
            }
            win.bridge.clear()
            for (const button of buttons) {
                compare(button.opacity, 0.45)
                mouseClick(button)
                button.forceActiveFocus()
                keyClick(Qt.Key_Space)
                A11yProbe.press(button)
            }
            compare(calls(), [])
            compare(win.settings_open, false)
            win[data.flag] = false
            mouseClick(buttons[0])
            verify(calls().length + (win.settings_open ? 1 : 0) > 0)
        }

        function test_configure_opens_the_key_editor_on_the_service_page() {
            win.managed_access = false
            win.settings_page = 2
            const button = part("configure_button")
            compare(A11yProbe.name(button), "配置 API Key")
            compare(button.variant, "primary")
            mouseClick(button)
            compare(win.settings_open, true)
            compare(win.settings_page, 0)
            compare(win.personal_key_editor_open, true)
        }

        function test_own_key_row_elides_its_message_first() {
            win.managed_access = false
            scene.width = 252 + 1000
            const message = part("message")
            const button = part("configure_button")
            const wide = message.width
            verify(!message.truncated)
            scene.width = 252 + 420
            polish.settle(this, scene)
            verify(message.width < wide)
            verify(message.truncated)
            compare(part("OwnApiOptionCard").width, 354)
            // Icon, caption and button keep their widths.
            compare(button.width, part("OwnApiOptionCard").button_width)
            compare(part("button_cell").width, button.width)
            compare(button.mapToItem(part("OwnApiOptionCard"), 0, 0).x, 354 - 16 - button.width)
            compare(message.mapToItem(part("OwnApiOptionCard"), 0, 0).x, 16 + 18 + 12 + 112 + 12)
        }

        function test_configure_button_centre_is_kept_current() {
            win.managed_access = false
            const button = part("configure_button")
            function check() {
                polish.settle(testCase(), scene)
                const corner = button.mapToItem(null, 0, 0)
                compare(win.own_api_button_center_x, corner.x + button.width / 2)
                compare(win.own_api_button_center_y, corner.y + 15)
            }
            check()
            scene.width = 252 + 600
            check()
            Lang.select_language("en")
            compare(A11yProbe.name(button), "Configure API key")
            check()
        }
        function testCase() {
            return this
        }

        function test_voice_notice_line() {
            compare(part("voice_notice_slot").visible, false)
            win.voice_settings_message = "音色设置保存失败，请重试"
            const line = part("VoiceSettingsNotice")
            compare(line.text, "音色设置保存失败，请重试")
            compare(A11yProbe.name(line), "音色设置保存失败，请重试")
            verify(Qt.colorEqual(line.color, "#dc2626"))
            Theme.dark = true
            verify(Qt.colorEqual(line.color, "#f06363"))
            compare(line.font.pixelSize, 12)
            // x 32 of the centred column, the column's width, wrapped.
            compare(line.mapToItem(part("content_column"), 0, 0).x, 0)
            compare(line.width, 696)
            win.voice_settings_message = "翻译中不能更改音色，请先停止翻译。".repeat(6)
            verify(line.lineCount > 1)
            compare(part("voice_notice_slot").height, line.implicitHeight)
            win.active_page = 2
            polish.settle(this, scene)
            compare(part("voice_notice_slot").visible, false)
        }

        function test_venue_chooser_forwards_to_the_window() {
            win.active_page = 2
            const chooser = part("venue_mode_slot").item
            win.bridge.clear()
            chooser.choose_mode(true)
            chooser.add_output()
            chooser.remove_output(2)
            chooser.choose_output_option(1, 4, 3)
            compare(calls(), ["set_venue_multi_output(true)", "add_venue_output()", "remove_venue_output(2)",
                              "change_venue_output(1, 4, 3)"])
            // The window's state drives it.
            win.venue_multi_output = true
            compare(chooser.multiple_outputs, true)
        }

        function test_example_link_wording_data() {
            return [{ tag: "Windows, Chinese", windows: true, language: "", text: "配置参考", width: 98 },
                    { tag: "Windows, English", windows: true, language: "en", text: "Configuration reference",
                      width: 156 },
                    { tag: "elsewhere, Chinese", windows: false, language: "", text: "查看配置示例", width: 98 },
                    { tag: "elsewhere, English", windows: false, language: "en", text: "View setup example",
                      width: 156 }]
        }
        function test_example_link_wording(data) {
            win.is_windows = data.windows
            win.startup_flag_a = true
            Lang.select_language(data.language)
            win.ui_english = data.language === "en"
            const link = part("HomePanelButton")
            compare(link.text, data.text)
            compare([link.width, link.height], [data.width, 24])
            mouseClick(link)
            compare(win.meeting_app_example_open, true)
            // A second activation does not toggle (the open example covers
            // the link, so the press action stands in for a click).
            verify(A11yProbe.press(link))
            compare(win.meeting_app_example_open, true)
        }
    }
}
