import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test
import "root_items.js" as RootItems

// The whole audio devices page on the real root: its rows in order with
// their heights, the microphone meter, the manage button's focus requests,
// and what screen readers hear of the section's buttons.
Item {
    id: scene
    width: 1000
    height: 700

    TestCase {
        name: "AudioDevicesAcceptance"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }
        Component {
            id: bare_button
            AppButton {}
        }

        property var win: null

        function init() {
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.settings_page = 1
            win.settings_open = true
            wait(0)
        }

        function cleanup() {
            Lang.select_language("")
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

        // The column's present rows, top to bottom: [name, top, height].
        function column_rows() {
            const column = part("audio_devices_column")
            const rows = []
            for (let i = 0; i < column.children.length; ++i) {
                const child = column.children[i]
                if (!child.visible)
                    continue
                const shown = child.item !== undefined && child.item !== null ? child.item : child
                rows.push([shown.objectName || child.objectName || "heading", child.y, child.height])
            }
            return rows
        }

        function test_page_rows_and_heights_data() {
            // null: the entry's own height, checked by its own test.
            return [
                { tag: "windows", windows: true, rows: [
                    ["heading", 32], ["microphone_row", 66], ["heading", 48], ["speaker_row", 66],
                    ["SpeakerVolumeRow", 66], ["source_row", 66], ["heading", 48], ["VirtualDevicesSection", null],
                    ["heading", 48], ["meeting_mic_copy", 55], ["meeting_speaker_copy", 54], ["heading", 48],
                    ["voice_note", null], ["voice_picker", null], ["voice_manager_buttons", 36]] },
                { tag: "elsewhere", windows: false, rows: [
                    ["heading", 32], ["microphone_row", 66], ["heading", 48], ["speaker_row", 66],
                    ["source_row", 66], ["heading", 48], ["VirtualDevicesSection", 132],
                    ["heading", 48], ["meeting_mic_copy", 55], ["meeting_speaker_copy", 54], ["heading", 48],
                    ["voice_note", null], ["voice_picker", null], ["voice_manager_buttons", 36]] },
            ]
        }
        function test_page_rows_and_heights(data) {
            win.is_windows = data.windows
            waitForRendering(scene)
            const rows = column_rows()
            compare(rows.map(row => row[0]), data.rows.map(row => row[0]))
            let bottom = 0
            for (let i = 0; i < rows.length; ++i) {
                // No spacing: every row starts where the one above ends.
                compare(rows[i][1], bottom, rows[i][0])
                if (data.rows[i][1] !== null)
                    compare(rows[i][2], data.rows[i][1], rows[i][0])
                bottom += rows[i][2]
            }
            const column = part("audio_devices_column")
            // On Windows an overflowing page keeps 15 px for its own bar.
            const bar_room = data.windows && page().scroll_bar_space ? 15 : 0
            compare([column.x, column.width], [28, page().width - bar_room - 56])
            // 24 below the last row.
            compare(page().content_height, bottom + 24)
        }

        function bar_heights() {
            const meter = findChild(part("microphone_row"), "level_meter")
            const bars = []
            for (let i = 0; i < meter.children.length; ++i) {
                if (meter.children[i].target_height !== undefined)
                    bars.push(meter.children[i].height)
            }
            return bars.join(",")
        }

        function test_meter_bars_data() {
            return [
                { tag: "translating at full level", running: true, index: 1, bars: "10,14,12,14,10" },
                { tag: "idle", running: false, index: 1, bars: "4,4,4,4,4" },
                { tag: "first row", running: true, index: 0, bars: "4,4,4,4,4" },
            ]
        }
        function test_meter_bars(data) {
            win.microphone_rows = ["Off", "Mic A"]
            win.microphone_index = data.index
            win.translation_running = data.running
            win.mic_level = 1
            // The meter is there whether or not it moves.
            verify(findChild(part("microphone_row"), "level_meter"))
            tryVerify(() => bar_heights() === data.bars, 2000, bar_heights())
        }

        function test_manage_focus_returns_only_while_not_translating() {
            const manage = part("manage_qwen_voices")
            win.voice_provider_doubao = false
            win.voice_manager_open = true
            // The window records the opening on its next turn.
            tryVerify(() => win.voice_manager_seen)
            win.translation_running = true
            win.voice_manager_open = false
            wait(0)
            verify(!manage.activeFocus)
            // Translating: the button is held and a click does nothing.
            verify(!manage.enabled)
            compare(manage.opacity, 0.5)
            A11yProbe.press(manage)
            compare(win.bridge.calls_of("open_voice_manager").length, 0)
            win.translation_running = false
            win.voice_manager_open = true
            wait(0)
            win.voice_manager_open = false
            verify(manage.activeFocus)
        }

        function test_manage_focus_on_each_request_data() {
            return [
                { tag: "page request", member: "voice_manage_focus_request" },
                { tag: "voice rows hand over", member: "qwen_voices_button_focus_counter" },
            ]
        }
        function test_manage_focus_on_each_request(data) {
            const manage = part("manage_qwen_voices")
            findChild(part("microphone_row"), "key_element").forceActiveFocus()
            win[data.member] = 3
            verify(manage.activeFocus)
            findChild(part("microphone_row"), "key_element").forceActiveFocus()
            // A lower value is a change too.
            win[data.member] = 1
            verify(manage.activeFocus)
        }

        function test_manage_closes_the_voice_list_first() {
            win.voice_picker_open = true
            win.voice_provider_doubao = true
            A11yProbe.press(part("manage_qwen_voices"))
            verify(!win.voice_picker_open)
            verify(!win.voice_provider_doubao)
            verify(win.voice_manager_open)
            compare(win.bridge.calls_of("open_voice_manager").map(call => call.args), [[false]])
        }

        // A voice row scrolled out of the page comes into view before its
        // list opens next to it, and the list stays inside the window.
        function test_voice_list_opens_over_a_row_brought_into_view_data() {
            return [{ tag: "Qwen", doubao: false }, { tag: "Doubao", doubao: true }]
        }
        function test_voice_list_opens_over_a_row_brought_into_view(data) {
            const viewport = part("audio_devices_viewport")
            verify(viewport.contentHeight > viewport.height, "the page must scroll at this size")
            viewport.contentY = 0
            page().toggle_voice_list(data.doubao)
            wait(0)
            verify(win.voice_picker_open)
            const row = findChild(part("voice_picker"), data.doubao ? "doubao_row" : "qwen_row")
            const top = row.mapToItem(viewport, 0, 0).y
            verify(top >= 0 && top + row.height <= viewport.height, "row at " + top + " of " + viewport.height)
            const layer = RootItems.child_named(RootItems.child_named(win, "content_key_scope"), "SelectOverlay")
            const card = findChild(layer.item, "card")
            const corner = card.mapToItem(win, 0, 0)
            verify(corner.y >= 10 && corner.y + card.height <= win.height - 10, "card at " + corner.y)
        }

        function test_cable_test_button_answers_its_state_data() {
            return [
                { tag: "idle", preparing: false, en: false, name: "会议已停止，检测双线路", enabled: true },
                { tag: "testing", preparing: true, en: false, name: "检测中…", enabled: false },
                { tag: "testing en", preparing: true, en: true, name: "Testing…", enabled: false },
            ]
        }
        function test_cable_test_button_answers_its_state(data) {
            english(data.en)
            win.is_windows = true
            win.hifi_cable_ready = true
            win.audio_preparing = data.preparing
            const button = part("cable_test_button")
            compare(A11yProbe.role(button), Accessible.Button)
            compare(A11yProbe.name(button), data.name)
            compare(button.enabled, data.enabled)
            verify(A11yProbe.actions(button).indexOf("Press") >= 0)
            compare(A11yProbe.press(button) && win.bridge.calls_of("test_cable_routes").length === 1, data.enabled)
            compare(findChild(button, "label").text, data.name)
        }

        function test_install_button_answers_enabled_in_every_state_data() {
            return [
                { tag: "idle", installing: false, preparing: false, en: false, name: "安装虚拟声卡" },
                { tag: "installing en", installing: true, preparing: true, en: true, name: "Install virtual devices" },
            ]
        }
        function test_install_button_answers_enabled_in_every_state(data) {
            english(data.en)
            win.is_windows = true
            win.virtual_devices_missing = true
            win.drivers_ready = true
            win.driver_installing = data.installing
            win.audio_preparing = data.preparing
            win.translation_running = data.preparing
            const button = findChild(part("InstallVirtualDevicesButton"), "install_virtual_devices")
            verify(button.enabled)
            compare(A11yProbe.name(button), data.name)
            verify(A11yProbe.press(button))
            verify(win.driver_setup_open)
        }

        function test_refresh_devices_answers_enabled_in_every_state_data() {
            return [
                { tag: "idle", busy: false, en: false, name: "刷新设备" },
                { tag: "busy en", busy: true, en: true, name: "Refresh devices" },
            ]
        }
        function test_refresh_devices_answers_enabled_in_every_state(data) {
            english(data.en)
            win.devices_refreshing = data.busy
            win.audio_preparing = data.busy
            win.translation_running = data.busy
            win.driver_installing = data.busy
            const button = findChild(win, "refresh_devices_button")
            verify(button)
            verify(button.enabled)
            compare(A11yProbe.name(button), data.name)
            verify(A11yProbe.press(button))
            compare(win.bridge.calls_of("refresh_audio_devices").length, 1)
        }

        function test_an_empty_text_gives_an_empty_label() {
            const button = createTemporaryObject(bare_button, scene, { text: "" })
            compare(A11yProbe.role(button), Accessible.Button)
            compare(A11yProbe.name(button), "")
            button.text = "重新检测"
            compare(A11yProbe.name(button), "重新检测")
        }
    }
}
