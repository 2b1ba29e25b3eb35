import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The virtual devices section of the audio devices page on the real root:
// which entries exist for the platform, the devices' and the driver's
// state, the VB-CABLE badge per driver state, the install button, the
// source rows and the speaker volume row's writes before its call.
Item {
    id: scene
    width: 1000
    height: 700

    TestCase {
        name: "VirtualDevicesSection"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        property var win: null
        property var seen: []

        function init() {
            seen = []
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.settings_page = 1
            win.settings_open = true
            wait(0)
        }

        function cleanup() {
            Lang.select_language("")
            Theme.dark = false
        }

        function page() {
            return findChild(win, "AudioDevicesPage")
        }
        function part(name) {
            return findChild(page(), name)
        }
        function english(on) {
            win.ui_english = on
            Lang.select_language(on ? "en" : "")
        }
        // The entries of the section present, in column order.
        function entries() {
            const names = ["SpeakerVolumeRow", "source_row", "FixedListenSourceRow", "VbCableCard", "SoundServerNotice",
                           "DriverStatusNotice",
                           "VirtualMicCard", "MeetingBusCard", "InstallVirtualDevicesButton", "VendorTermsNotice",
                           "HiFiCableCard"]
            return names.filter(name => part(name) !== null)
        }
        function in_view(item) {
            waitForRendering(scene)
            const viewport = part("audio_devices_viewport")
            const top = item.mapToItem(viewport.contentItem, 0, 0).y
            viewport.contentY = Math.max(0, Math.min(top - 40, viewport.contentHeight - viewport.height))
            wait(0)
        }

        function test_entries_by_condition_data() {
            return [
                { tag: "elsewhere, installed", windows: false, missing: false, driver_missing: true, detail: "x",
                  entries: ["source_row", "VirtualMicCard", "MeetingBusCard"] },
                { tag: "elsewhere, missing, driver state ignored", windows: false, missing: true, driver_missing: false,
                  detail: "", entries: ["source_row", "VirtualMicCard", "MeetingBusCard", "InstallVirtualDevicesButton"] },
                { tag: "windows, ready", windows: true, missing: false, driver_missing: false, detail: "",
                  entries: ["SpeakerVolumeRow", "source_row", "VbCableCard", "VendorTermsNotice", "HiFiCableCard"] },
                { tag: "windows, driver not installed", windows: true, missing: true, driver_missing: true, detail: "",
                  entries: ["SpeakerVolumeRow", "source_row", "VbCableCard", "InstallVirtualDevicesButton",
                            "VendorTermsNotice", "HiFiCableCard"] },
                { tag: "windows, missing, driver waits for a restart", windows: true, missing: true,
                  driver_missing: false, detail: "Installed. Windows requires a restart before this driver can be used.",
                  entries: ["SpeakerVolumeRow", "source_row", "VbCableCard", "DriverStatusNotice", "VendorTermsNotice",
                            "HiFiCableCard"] },
                { tag: "windows, installed, driver flag alone", windows: true, missing: false, driver_missing: true,
                  detail: "", entries: ["SpeakerVolumeRow", "source_row", "VbCableCard", "VendorTermsNotice",
                                        "HiFiCableCard"] },
                // Nothing to install, and no driver detail, without a sound server.
                { tag: "windows, sound server down", windows: true, missing: true, driver_missing: true,
                  server_down: true, detail: "需要检查: 端点缺失",
                  entries: ["SpeakerVolumeRow", "source_row", "VbCableCard", "SoundServerNotice", "VendorTermsNotice",
                            "HiFiCableCard"] },
                { tag: "elsewhere, sound server down", windows: false, missing: true, driver_missing: false,
                  server_down: true, detail: "",
                  entries: ["source_row", "SoundServerNotice", "VirtualMicCard", "MeetingBusCard"] },
            ]
        }
        function test_entries_by_condition(data) {
            win.is_windows = data.windows
            win.sound_server_down = data.server_down === true
            win.virtual_devices_missing = data.missing
            win.drivers_ready = data.driver_missing
            win.driver_status_text = data.detail
            tryVerify(() => entries().join(",") === data.entries.join(","), 5000, entries().join(","))
        }

        function test_entries_follow_their_column_order() {
            win.is_windows = true
            win.virtual_devices_missing = true
            win.drivers_ready = true
            win.driver_status_text = "需要检查: 端点缺失"
            waitForRendering(scene)
            const order = ["speaker_row", "SpeakerVolumeRow", "source_row", "VbCableCard", "DriverStatusNotice",
                           "InstallVirtualDevicesButton", "VendorTermsNotice", "HiFiCableCard", "meeting_mic_copy"]
            const column = part("audio_devices_column")
            let bottom = -1
            for (const name of order) {
                const item = part(name)
                verify(item, name)
                const top = item.mapToItem(column, 0, 0).y
                // No spacing: each entry starts where the one before ends,
                // the headings before the cards and the copy rows aside.
                if (name === "VbCableCard" || name === "meeting_mic_copy")
                    compare(top, bottom + 48, name)
                else if (bottom >= 0)
                    compare(top, bottom, name)
                compare(item.mapToItem(column, 0, 0).x, 0, name)
                compare(item.width, page().column_width, name)
                bottom = top + item.height
            }
            compare(part("DriverStatusNotice").text, "需要检查: 端点缺失")
        }

        function test_vb_cable_badge_is_green_only_when_ready_data() {
            return [
                { tag: "not installed", label: "未安装", driver_missing: true, detail: "", green: false },
                { tag: "not ready", label: "待就绪", driver_missing: false,
                  detail: "驱动已注册，端点尚未就绪。请重新检测或重启 Windows；仍可使用系统采集。", green: false },
                { tag: "restart required", label: "待重启", driver_missing: false,
                  detail: "已安装，Windows 提示需要重启后才能使用此驱动。请保存工作并重启电脑。", green: false },
                { tag: "needs attention", label: "异常", driver_missing: false, detail: "需要检查: 端点缺失",
                  green: false },
                { tag: "ready", label: "已就绪", driver_missing: false, detail: "", green: true },
            ]
        }
        function test_vb_cable_badge_is_green_only_when_ready(data) {
            win.is_windows = true
            // Whatever the devices' flag says.
            win.virtual_devices_missing = false
            win.cable_status_text = data.label
            win.drivers_ready = data.driver_missing
            win.driver_status_text = data.detail
            const card = part("VbCableCard")
            compare(findChild(card, "status").text, data.label)
            compare(card.status_ok, data.green)
            compare(String(findChild(card, "status").color), String(data.green ? Theme.success : Theme.warning_text))
            compare(card.device_name, "VB-CABLE · VB-Audio")
            const notice = part("DriverStatusNotice")
            compare(notice !== null, data.detail !== "")
            // The driver's detail names no Windows restart here.
            if (notice)
                verify(!/Windows/.test(notice.text), notice.text)
        }

        function test_own_device_cards_data() {
            return [
                { tag: "installed", missing: false, en: false, status: "已安装", green: true },
                { tag: "missing en", missing: true, en: true, status: "Not installed", green: false },
            ]
        }
        function test_own_device_cards(data) {
            english(data.en)
            win.is_windows = false
            win.virtual_devices_missing = data.missing
            for (const name of ["VirtualMicCard", "MeetingBusCard"]) {
                compare(findChild(part(name), "status").text, data.status, name)
                compare(part(name).status_ok, data.green, name)
            }
            compare(part("VirtualMicCard").device_name, "KelvraVirtualMic")
            compare(part("MeetingBusCard").description,
                    data.en ? "Hands meeting audio to Kelvra for translation" : "把会议里对方的声音交给 Kelvra 翻译")
        }

        function test_install_button_opens_the_prompt_only() {
            win.is_windows = false
            win.virtual_devices_missing = true
            win.driver_installing = true
            const cell = part("InstallVirtualDevicesButton")
            const button = findChild(cell, "install_virtual_devices")
            compare(cell.height, 42)
            compare([button.y, button.width, button.height], [12, 130, 30])
            compare(button.text, "安装虚拟声卡")
            english(true)
            compare([button.width, button.text], [182, "Install virtual devices"])
            verify(button.enabled)
            // The installing notice holds the page behind it; once it is
            // gone the button answers.
            win.driver_installing = false
            const before = win.bridge.calls.length
            in_view(cell)
            mouseClick(button)
            verify(win.driver_setup_open)
            // Again while the prompt is open: the same state, still no call.
            A11yProbe.press(button)
            verify(win.driver_setup_open)
            compare(win.bridge.calls.length, before)
        }

        function test_one_source_row_in_one_place() {
            win.is_windows = true
            verify(part("source_row"))
            verify(!part("FixedListenSourceRow"))
            waitForRendering(scene)
            const heading_y = part("VbCableCard").mapToItem(page(), 0, 0).y
            win.startup_flag_b = true
            tryVerify(() => part("FixedListenSourceRow") && !part("source_row"))
            waitForRendering(scene)
            const fixed = part("FixedListenSourceRow")
            compare(fixed.height, 66)
            compare(findChild(fixed, "value").text, "KelvraMeetingBus")
            compare(findChild(fixed, "hint").text, "会议扬声器固定路由")
            compare(fixed.mapToItem(page(), 0, 0).y, part("SpeakerVolumeRow").mapToItem(page(), 0, 0).y
                    + part("SpeakerVolumeRow").height)
            // Both rows are 66 high, so nothing below moved.
            compare(part("VbCableCard").mapToItem(page(), 0, 0).y, heading_y)
            win.startup_flag_b = false
            tryVerify(() => part("source_row") && !part("FixedListenSourceRow"))
        }

        function test_source_pick_changes_only_the_source() {
            win.source_options = ["关闭", "系统声音（所有应用）", "Meeting bus"]
            win.source_index = 1
            win.device_selection_dialog = true
            win.device_picker_for_venue = true
            mouseClick(findChild(part("source_row"), "box"))
            verify(win.device_picker_open)
            win.select_device_row(2)
            compare(win.source_index, 2)
            compare(win.bridge.calls_of("connect_listen_source").map(call => call.args), [[2]])
            for (const other of ["change_microphone", "change_playback_device", "change_venue_setting",
                                 "use_hifi_cable_route", "select_listen_source"])
                compare(win.bridge.calls_of(other).length, 0, other)
            verify(!win.device_picker_open)
            compare(part("source_row").value, "Meeting bus")
        }

        function test_volume_percent_text_data() {
            return [
                { tag: "muted", volume: 0, en: false, text: "静音" },
                { tag: "muted en", volume: 0, en: true, text: "Muted" },
                { tag: "one", volume: 1, en: true, text: "1%" },
                { tag: "full", volume: 100, en: false, text: "100%" },
            ]
        }
        function test_volume_percent_text(data) {
            english(data.en)
            win.is_windows = true
            win.playback_volume = data.volume
            const row = part("SpeakerVolumeRow")
            compare(findChild(row, "percent").text, data.text)
            compare(findChild(row, "speaker_volume_slider").value, data.volume)
            compare(findChild(row, "title").text, data.en ? "Speaker volume" : "扬声器音量")
            const hint = findChild(row, "hint")
            compare(row.height, Math.max(hint.implicitHeight + 23, 28) + 25)
            if (!data.en)
                compare(row.height, 66)
        }

        function test_volume_change_writes_the_property_before_the_call() {
            win.is_windows = true
            win.playback_volume = 40
            win.bridge.on_invoke = (name, args) => {
                if (name === "change_speaker_volume")
                    seen.push([win.playback_volume, args[0]])
            }
            const row = part("SpeakerVolumeRow")
            const slider = findChild(row, "speaker_volume_slider")
            // The program's own writes are shown, not handed back.
            win.playback_volume = 55
            compare(slider.value, 55)
            compare(seen, [])
            in_view(row)
            // Dragging to the left end mutes.
            mouseDrag(slider, slider.width / 2, slider.height / 2, -slider.width, 0)
            compare(win.playback_volume, 0)
            compare(seen[seen.length - 1], [0, 0])
            compare(findChild(row, "percent").text, "静音")
            // A screen reader's set-value goes the same way.
            seen = []
            A11yProbe.set_value(slider, "73")
            compare(seen, [[73, 73]])
            seen = []
            slider.forceActiveFocus()
            keyClick(Qt.Key_Right)
            compare(seen, [[74, 74]])
        }

        function test_volume_rounds_and_turns_nan_into_zero_data() {
            return [
                { tag: "half up", value: 42.5, volume: 43 },
                { tag: "below half", value: 42.49, volume: 42 },
                { tag: "not a number", value: NaN, volume: 0 },
                { tag: "huge", value: 1e12, volume: 2147483647 },
            ]
        }
        function test_volume_rounds_and_turns_nan_into_zero(data) {
            win.is_windows = true
            const row = part("SpeakerVolumeRow")
            row.apply(data.value)
            compare(win.playback_volume, data.volume)
            compare(win.bridge.calls_of("change_speaker_volume").map(call => call.args), [[data.volume]])
        }

        function test_notes_follow_language_and_scheme() {
            win.is_windows = true
            const notice = part("VendorTermsNotice")
            verify(notice.text.indexOf("声音服务器") >= 0)
            english(true)
            verify(notice.text.indexOf("sound server") >= 0)
            compare(String(notice.color), String(Theme.text_muted))
            Theme.dark = true
            compare(String(notice.color), "#a1a1a1")
            compare(part("VendorTermsNotice"), notice)
        }
    }
}
