import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The home panel's prompts on the real root: the failure notice, the sound
// settings link, the setup tips link, the Hi-Fi Cable recommendation, the
// key link, the headphones hint and the install link: when each exists,
// what it shows and what pressing it does.
Item {
    id: scene
    width: 1252
    height: 880

    TestCase {
        name: "HomePanelPrompts"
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
            scene.height = 880
            win = createTemporaryObject(root_component, scene)
            win.is_windows = true
            tryCompare(Platform, "is_windows", true)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
            Platform.is_windows = false
        }

        function panel() {
            polish.settle(this, scene)
            const page = findChild(findChild(win, "MainView").item, "MeetingTranslationPage")
            const slot = findChild(page, "home_panel_slot")
            return slot ? slot.item : null
        }

        function part(name) {
            return findChild(panel(), name)
        }

        function set_all(writes) {
            for (const name in writes)
                win[name] = writes[name]
        }

        function window_corner(item) {
            return item.mapToItem(null, 0, 0)
        }

        // The status words compare byte for byte, in Chinese whatever the
        // interface language; the venue page looks at its phase alone.
        function test_failure_notice_condition_data() {
            return [
                { tag: "connection failed", writes: { status_text: "连接失败", session_phase: 4 }, shown: true },
                { tag: "configuration error", writes: { status_text: "配置错误", session_phase: 4 }, shown: true },
                { tag: "English status", writes: { status_text: "Connection failed" }, shown: false },
                { tag: "trailing space", writes: { status_text: "连接失败 " }, shown: false },
                { tag: "meeting page ignores the venue phase", writes: { venue_phase: 5 }, shown: false },
                { tag: "venue phase 5", page: 2, writes: { venue_phase: 5, status_text: "准备就绪" }, shown: true },
                { tag: "venue page ignores the status", page: 2, writes: { venue_phase: 0, status_text: "连接失败", session_phase: 4 },
                  shown: false },
            ]
        }
        function test_failure_notice_condition(data) {
            win.active_page = data.page || 0
            set_all(data.writes)
            compare(part("ServiceFailureNotice") !== null, data.shown)
            compare(part("failure_gap").visible, data.shown)
        }

        function test_failure_notice_texts_and_place() {
            Lang.select_language("en")
            win.status_text = "连接失败"
            win.session_phase = 4
            win.notice_text = ""
            const notice = part("ServiceFailureNotice")
            compare(findChild(notice, "title").text, "Couldn't connect to Doubao Interpreter")
            verify(findChild(notice, "message").text.startsWith("The network dropped"))
            win.notice_text = "The key was rejected."
            compare(findChild(notice, "message").text, "The key was rejected.")
            // Outside the service list the name is empty.
            win.service_index = 5
            compare(findChild(notice, "title").text, "Couldn't connect to ")
            // At the column's start, as wide, 20 above what follows.
            polish.settle(this, scene)
            const column = part("content_column")
            compare(notice.x, 0)
            compare(notice.width, column.width)
            compare(part("failure_gap").y, notice.height)
            compare(part("title_row").y, notice.height + 20)
        }

        function test_failure_notice_actions() {
            win.status_text = "连接失败"
            win.session_phase = 4
            win.settings_page = 2
            const notice = part("ServiceFailureNotice")
            mouseClick(findChild(notice, "check_button"))
            compare(win.settings_page, 0)
            compare(win.settings_open, true)
            win.settings_open = false
            win.bridge.clear()
            // Retry starts again through the start control.
            A11yProbe.press(findChild(part("ServiceFailureNotice"), "retry_button"))
            compare(win.bridge.calls, ["start_translation()"])
        }

        function test_check_sound_settings_link() {
            win.audio_setup_message = ""
            compare(part("CheckWindowsAudioButton"), null)
            win.audio_setup_message = "麦克风没有声音"
            const button = part("CheckWindowsAudioButton")
            compare(button.text, "检查声音设置")
            compare(A11yProbe.name(button), "检查声音设置")
            win.ui_english = true
            compare(button.text, "Check sound settings")
            compare(button.height, 36)
            compare(button.width, part("content_column").width)
            // Preparing: still there, dimmed, and no way presses it.
            win.audio_preparing = true
            compare(part("CheckWindowsAudioButton"), button)
            compare(button.opacity, 0.45)
            compare(button.enabled, false)
            win.bridge.clear()
            mouseClick(button)
            A11yProbe.press(button)
            button.clicked()
            compare(win.bridge.calls, [])
            win.audio_preparing = false
            mouseClick(button)
            compare(win.bridge.calls, ["open_sound_settings()"])
            // Only where the sound settings are the Windows kind.
            win.is_windows = false
            compare(part("CheckWindowsAudioButton"), null)
        }

        function test_setup_tips_link() {
            const button = part("SetupTipsButton")
            compare(button.text, "配置说明")
            win.ui_english = true
            compare(A11yProbe.name(button), "Setup tips")
            compare(button.height, 30)
            // Refused while signed out, opened once signed in.
            mouseClick(button)
            compare(win.coach_visible, false)
            win.signed_in = true
            win.coach_step = 2
            mouseClick(button)
            compare(win.coach_visible, true)
            compare(win.coach_step, 0)
        }

        function test_setup_tips_link_keeps_its_minimum_in_a_narrow_panel() {
            scene.width = 252 + 200
            polish.settle(this, scene)
            compare(part("SetupTipsButton").width, 64)
        }

        // Signed in with own keys, and the page's key missing or the Qwen
        // workspace to fix on the venue page.
        function test_set_key_condition_data() {
            const own = { signed_in: true, managed_access: false }
            function with_own(extra) {
                return Object.assign({}, own, extra)
            }
            return [
                { tag: "signed out", writes: { signed_in: false, managed_access: false }, shown: false },
                { tag: "managed, no key", writes: { signed_in: true, managed_access: true }, shown: false },
                { tag: "own keys, none", writes: own, shown: true },
                { tag: "own keys, stored", writes: with_own({ personal_key_configured: true }), shown: false },
                { tag: "meeting page ignores the venue key", writes: with_own({ venue_key_ready: true }),
                  shown: true },
                { tag: "meeting page ignores the workspace",
                  writes: with_own({ personal_key_configured: true, venue_provider_index: 3, workspace_id_status: 1 }),
                  shown: false },
                { tag: "venue, key missing", page: 2, writes: with_own({ personal_key_configured: true }),
                  shown: true },
                { tag: "venue, key ready", page: 2, writes: with_own({ venue_key_ready: true }), shown: false },
                { tag: "venue, Qwen workspace 1", page: 2,
                  writes: with_own({ venue_key_ready: true, venue_provider_index: 3, workspace_id_status: 1 }),
                  shown: true },
                { tag: "venue, Qwen workspace 2", page: 2,
                  writes: with_own({ venue_key_ready: true, venue_provider_index: 3, workspace_id_status: 2 }),
                  shown: true },
                { tag: "venue, Qwen workspace fine", page: 2,
                  writes: with_own({ venue_key_ready: true, venue_provider_index: 3, workspace_id_status: 0 }),
                  shown: false },
                { tag: "venue, other service with a bad workspace", page: 2,
                  writes: with_own({ venue_key_ready: true, venue_provider_index: 0, workspace_id_status: 2 }),
                  shown: false },
            ]
        }
        function test_set_key_condition(data) {
            win.active_page = data.page || 0
            set_all(data.writes)
            compare(part("SetKeyButton") !== null, data.shown)
        }

        function test_set_key_link_opens_the_key_editor_for_the_page() {
            set_all({ signed_in: true, managed_access: false, qwen_workspace_id_text: "ws-1" })
            const cell = part("SetKeyButton")
            const button = cell.button
            compare(cell.width, 80)
            compare(cell.height, 51)
            compare(button.y, 10.5)
            compare(button.width, 80)
            compare(button.height, 30)
            compare(A11yProbe.name(button), "设置密钥")
            mouseClick(button)
            compare(win.personal_key_editor_open, true)
            compare(win.key_dialog_for_venue, false)
            win.personal_key_editor_open = false
            win.active_page = 2
            win.qwen_workspace_id_text = "ws-2"
            part("SetKeyButton").button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(win.personal_key_editor_open, true)
            compare(win.key_dialog_for_venue, true)
            compare(win.workspace_id_draft, "ws-2")
        }

        function test_headphones_hint() {
            const badge = part("HeadphonesBadge")
            compare(badge.text, "建议使用耳机")
            compare(A11yProbe.name(badge), "建议使用耳机")
            compare(badge.height, 52)
            compare(badge.width, badge.implicitWidth)
            compare(badge.font.pixelSize, 12)
            compare(badge.color, Theme.accent)
            // Right before the row's status mark.
            const status = part("output_status")
            compare(badge.mapToItem(null, badge.width + 12, 0).x, status.mapToItem(null, 0, 0).x)
            win.ui_english = true
            compare(badge.text, "Headphones recommended")
            Theme.dark = true
            compare(badge.color, "#5a8cf0")
            win.active_page = 2
            compare(part("HeadphonesBadge"), null)
            win.active_page = 0
            verify(part("HeadphonesBadge") !== null)
            win.is_windows = false
            compare(part("HeadphonesBadge"), null)
        }

        function test_install_link_opens_the_install_prompt_only() {
            win.virtual_devices_missing = true
            const cell = part("InstallButton")
            compare(cell.width, 62)
            compare(cell.height, 51)
            compare(cell.button.y, 10.5)
            compare(cell.button.height, 30)
            compare(A11yProbe.name(cell.button), "安装")
            Lang.select_language("en")
            compare(A11yProbe.name(cell.button), "Install")
            win.bridge.clear()
            A11yProbe.press(cell.button)
            compare(win.driver_setup_open, true)
            compare(win.bridge.calls, [])
        }

        // min(panel, 760) − 64, never under 80.
        function test_recommendation_width_data() {
            return [{ tag: "panel 1000", viewport: 1000, width: 696 },
                    { tag: "panel 400", viewport: 400, width: 336 },
                    { tag: "panel 100", viewport: 100, width: 80 }]
        }
        function test_recommendation_width(data) {
            win.hifi_cable_missing = true
            scene.width = 252 + data.viewport
            polish.settle(this, scene)
            const button = part("HiFiRecommendationButton")
            compare(part("panel_view").width, data.viewport)
            compare(button.width, data.width)
            compare(button.height, 36)
            compare(win.audio_setup_entry_width[3], data.width)
            compare(win.audio_setup_entry_height[3], 36)
        }

        function test_recommendation_reports_row_three_after_a_move() {
            win.hifi_cable_missing = true
            const button = part("HiFiRecommendationButton")
            compare(button.text, "为了更好的体验，建议安装 Hi-Fi Cable（可跳过）")
            let corner = window_corner(button)
            compare(win.audio_setup_entry_x[3], corner.x)
            compare(win.audio_setup_entry_y[3], corner.y)
            // The notice above pushes it down: the column moves it, not it itself.
            win.status_text = "连接失败"
            win.session_phase = 4
            polish.settle(this, scene)
            corner = window_corner(button)
            compare(win.audio_setup_entry_y[3], corner.y)
            verify(win.audio_setup_entry_y[3] > 100)
            win.ui_english = true
            compare(A11yProbe.name(button), "For a better experience, install Hi-Fi Cable (optional)")
            mouseClick(button)
            compare(win.audio_setup_open, true)
            compare(win.audio_setup_step, 3)
        }

        function test_recommendation_goes_with_a_running_translation() {
            win.hifi_cable_missing = true
            verify(part("HiFiRecommendationButton") !== null)
            win.translation_running = true
            compare(part("HiFiRecommendationButton"), null)
        }

        function test_link_colours_follow_the_scheme() {
            set_all({ signed_in: true, managed_access: false, hifi_cable_missing: true })
            for (const dark of [false, true]) {
                Theme.dark = dark
                for (const name of ["SetupTipsButton", "HiFiRecommendationButton"])
                    compare(findChild(part(name), "label").color, dark ? "#5a8cf0" : "#2f6feb")
                compare(findChild(part("SetKeyButton").button, "label").color, dark ? "#5a8cf0" : "#2f6feb")
            }
        }
    }
}
