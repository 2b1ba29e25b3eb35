import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The Hi-Fi Cable card on the real root's audio devices page: its texts per
// state, the detect and cable test buttons relabelled and held while busy,
// the switch to the cable only off the meeting bus, and the setup button's
// rectangle kept in row 2 of the guide's anchor lists.
Item {
    id: scene
    width: 1000
    height: 700

    TestCase {
        name: "HiFiCableCard"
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
            scene.width = 1000
            scene.height = 700
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.is_windows = true
            win.settings_page = 1
            win.settings_open = true
            wait(0)
        }

        function cleanup() {
            Lang.select_language("")
        }

        function card() {
            return findChild(win, "HiFiCableCard")
        }
        function part(name) {
            return findChild(card(), name)
        }
        // Lets the columns place what was just created or resized.
        function settle() {
            waitForRendering(scene)
        }
        // Brings the card's foot into the page's view, so the pointer reaches it.
        function show_card() {
            settle()
            const viewport = findChild(win, "audio_devices_viewport")
            const foot = card().mapToItem(viewport.contentItem, 0, card().height).y
            viewport.contentY = Math.max(0, Math.min(foot - viewport.height + 24,
                                                     viewport.contentHeight - viewport.height))
            wait(0)
        }
        function english(on) {
            win.ui_english = on
            Lang.select_language(on ? "en" : "")
        }
        function calls(name) {
            return win.bridge.calls_of(name)
        }

        function test_texts_per_state_data() {
            return [
                { tag: "missing", missing: true, refreshing: false, en: false,
                  setup: "安装 Hi-Fi Cable", detect: "重新检测" },
                { tag: "missing en", missing: true, refreshing: false, en: true,
                  setup: "Install Hi-Fi Cable", detect: "Detect again" },
                { tag: "installed detecting", missing: false, refreshing: true, en: false,
                  setup: "查看配置引导", detect: "检测中…" },
                { tag: "installed detecting en", missing: false, refreshing: true, en: true,
                  setup: "Setup guide", detect: "Detecting…" },
            ]
        }
        function test_texts_per_state(data) {
            english(data.en)
            win.hifi_cable_missing = data.missing
            win.devices_refreshing = data.refreshing
            compare(part("setup_button").text, data.setup)
            compare(part("detect_button").text, data.detect)
            compare(A11yProbe.name(part("detect_button")), data.detect)
            compare(findChild(part("hifi_device_card"), "name").text, "Hi-Fi Cable")
            compare(part("hifi_device_card").description,
                    data.en ? "Separates meeting audio from translated speech" : "分开会议原声与翻译语音")
        }

        function test_badge_and_detail_are_the_program_texts() {
            win.cable_short_status = "已就绪"
            win.hifi_cable_ready = true
            win.cable_check_detail = "已安装 · 端点就绪"
            compare(findChild(part("hifi_device_card"), "status").text, "已就绪")
            verify(part("hifi_device_card").status_ok)
            compare(part("cable_detail").text, "已安装 · 端点就绪")
            win.hifi_cable_ready = false
            verify(!part("hifi_device_card").status_ok)
            // The not-ready detail names the Windows driver; here it is the
            // sound server's.
            win.cable_check_detail = "Registered, endpoints not ready. Detect again or restart Windows; system capture remains available."
            verify(part("cable_detail").text.indexOf("Windows") < 0)
        }

        function test_detect_is_held_while_refreshing_or_preparing_data() {
            return [
                { tag: "idle", refreshing: false, preparing: false, enabled: true },
                { tag: "refreshing", refreshing: true, preparing: false, enabled: false },
                { tag: "preparing", refreshing: false, preparing: true, enabled: false },
            ]
        }
        function test_detect_is_held_while_refreshing_or_preparing(data) {
            win.devices_refreshing = data.refreshing
            win.audio_preparing = data.preparing
            win.device_detection_result = "old"
            const button = part("detect_button")
            compare(button.enabled, data.enabled)
            compare(button.opacity, data.enabled ? 1 : 0.45)
            if (!data.refreshing)
                compare(button.text, "重新检测")
            show_card()
            mouseClick(button)
            A11yProbe.press(button)
            const refreshes = calls("start_device_detection").length
            if (data.enabled) {
                verify(refreshes >= 1)
                compare(win.device_detection_result, "")
            } else {
                compare(refreshes, 0)
                compare(win.device_detection_result, "old")
            }
        }

        function test_setup_button_opens_the_guide_at_step_two_in_every_state_data() {
            return [
                { tag: "missing", missing: true, busy: false, variant: 0 },
                { tag: "installed while preparing", missing: false, busy: true, variant: 1 },
            ]
        }
        function test_setup_button_opens_the_guide_at_step_two_in_every_state(data) {
            win.hifi_cable_missing = data.missing
            win.audio_preparing = data.busy
            win.devices_refreshing = data.busy
            show_card()
            mouseClick(part("setup_button"))
            verify(win.audio_setup_open)
            compare(win.audio_setup_step, 2)
            compare(win.audio_setup_cable_variant, data.variant)
        }

        function test_detection_result_sits_between_buttons_and_cable_test() {
            win.hifi_cable_ready = true
            verify(!part("DetectionResultNotice"))
            win.device_detection_result = "检测完成 · 已安装 · 端点就绪"
            tryVerify(() => part("DetectionResultNotice"))
            settle()
            const buttons = part("cable_buttons")
            const notice = part("DetectionResultNotice")
            const test_row = part("CableTestCard")
            const notice_y = notice.mapToItem(card(), 0, 0).y
            compare(notice_y, buttons.mapToItem(card(), 0, 0).y + 30 + 10)
            compare(test_row.mapToItem(card(), 0, 0).y, notice_y + notice.height + 10)
            compare(notice.text, "检测完成 · 已安装 · 端点就绪")
            compare(card().height, test_row.mapToItem(card(), 0, 0).y + 30)
        }

        function test_cable_test_only_while_ready() {
            win.hifi_cable_ready = false
            verify(!part("CableTestCard"))
            win.hifi_cable_ready = true
            tryVerify(() => part("CableTestCard"))
            settle()
            compare(card().height, part("cable_buttons").mapToItem(card(), 0, 0).y + 30 + 10 + 30)
        }

        function test_cable_test_button_data() {
            return [
                { tag: "idle", translating: false, venue: false, preparing: false, en: false,
                  text: "会议已停止，检测双线路", enabled: true },
                { tag: "idle en", translating: false, venue: false, preparing: false, en: true,
                  text: "Meeting stopped · test cables", enabled: true },
                { tag: "testing", translating: false, venue: false, preparing: true, en: false,
                  text: "检测中…", enabled: false },
                { tag: "testing en", translating: false, venue: false, preparing: true, en: true,
                  text: "Testing…", enabled: false },
                { tag: "translating", translating: true, venue: false, preparing: false, en: true,
                  text: "Meeting stopped · test cables", enabled: false },
                { tag: "venue", translating: false, venue: true, preparing: false, en: false,
                  text: "会议已停止，检测双线路", enabled: false },
            ]
        }
        function test_cable_test_button(data) {
            english(data.en)
            win.hifi_cable_ready = true
            win.translation_running = data.translating
            win.venue_running = data.venue
            win.audio_preparing = data.preparing
            const button = part("cable_test_button")
            compare(button.text, data.text)
            compare(button.enabled, data.enabled)
            compare(A11yProbe.name(button), data.text)
            const use = part("UseHiFiCableButton")
            compare(use.enabled, data.enabled)
            show_card()
            mouseClick(button)
            A11yProbe.press(use)
            compare(calls("test_cable_routes").length, data.enabled ? 1 : 0)
            compare(calls("use_hifi_cable_route").length, data.enabled ? 1 : 0)
        }

        function test_use_button_only_off_the_meeting_bus() {
            english(true)
            win.hifi_cable_ready = true
            win.listen_via_meeting_bus = false
            const test_button = part("cable_test_button")
            const row = part("CableTestCard")
            compare(part("UseHiFiCableButton").text, "Use Hi-Fi Cable")
            // Halves of an odd width round to whole pixels.
            fuzzyCompare(test_button.width, (row.width - 8) / 2, 0.5)
            fuzzyCompare(part("UseHiFiCableButton").width, (row.width - 8) / 2, 0.5)
            win.listen_via_meeting_bus = true
            tryVerify(() => !part("UseHiFiCableButton"))
            tryCompare(test_button, "width", row.width)
            english(false)
            win.listen_via_meeting_bus = false
            tryVerify(() => part("UseHiFiCableButton"))
            compare(part("UseHiFiCableButton").text, "使用 Hi-Fi Cable")
        }

        function entry_row() {
            return [win.audio_setup_entry_x[2], win.audio_setup_entry_y[2], win.audio_setup_entry_width[2], win.audio_setup_entry_height[2]]
        }
        function setup_rect() {
            const button = part("setup_button")
            const origin = button.mapToItem(null, 0, 0)
            return [origin.x, origin.y, button.width, 30]
        }

        function test_setup_button_rectangle_in_row_two_follows_moves_and_resizes() {
            const others = [win.audio_setup_entry_x[1], win.audio_setup_entry_x[3]]
            tryCompare(scene, "width", 1000)
            compare(entry_row(), setup_rect())
            const old_width = part("setup_button").width
            scene.width = 700
            tryVerify(() => part("setup_button").width !== old_width)
            compare(entry_row(), setup_rect())
            show_card()
            compare(entry_row(), setup_rect())
            compare([win.audio_setup_entry_x[1], win.audio_setup_entry_x[3]], others)
        }
    }
}
