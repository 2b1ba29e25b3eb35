import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

Item {
    id: scene
    width: 700
    height: 400

    TestCase {
        name: "SelectableList"
        when: windowShown

        Component {
            id: list_component
            SelectableList {
                x: 10
                y: 10
                width: 300
                height: 200
                model: ["Off", "Built-in microphone", "USB headset"]
            }
        }
        Component {
            id: spy_component
            SignalSpy {
                signalName: "row_activated"
            }
        }
        Component {
            id: sheet_component
            // Two fields and a list as a screen would show them, for the
            // screenshots.
            Rectangle {
                width: 340
                height: 340
                color: Theme.background
                TextField {
                    x: 20
                    y: 20
                    width: 300
                    search_icon: true
                    clearable: true
                    placeholder: Tr.t("搜索标题或字幕内容", "Search titles or captions")
                    accessible_label: Tr.t("搜索历史记录", "Search history")
                    text: Tr.t("会议纪要", "Meeting notes")
                }
                TextField {
                    x: 20
                    y: 74
                    width: 300
                    placeholder: Tr.t("空间 ID 或 API URL", "Workspace ID or API URL")
                    text: "ws-0000"
                    error_text: Tr.t("空间 ID 无效", "Invalid workspace ID")
                }
                SelectableList {
                    x: 20
                    y: 160
                    width: 300
                    height: 160
                    model: [Tr.t("关闭", "Close"), Tr.t("内置麦克风", "Built-in microphone"),
                        Tr.t("USB 耳机", "USB headset"), Tr.t("蓝牙耳机", "Bluetooth headset"),
                        Tr.t("虚拟声卡", "Virtual device")]
                    first_row_dimmed: true
                    selected_row: 1
                    current_row: 2
                }
            }
        }

        function cleanup() {
            Platform.is_windows = false
            Theme.dark = false
            Lang.select_language("")
        }

        function row(list, index) {
            return list.row_at(index)
        }

        function marks(list, name) {
            const found = []
            for (let i = 0; i < list.row_count; ++i)
                if (name === "check" ? row(list, i).selected : row(list, i).highlighted)
                    found.push(i)
            return found
        }

        function test_one_row_per_entry() {
            const list = createTemporaryObject(list_component, scene)
            compare(list.row_count, 3)
            for (let i = 0; i < 3; ++i) {
                const entry = row(list, i)
                compare(entry.objectName, "SharedRow")
                compare(entry.y, 40 * i)
                compare(entry.height, 40)
                compare(entry.width, 300)
                compare(entry.subtitle, "")
                verify(entry.fill_width)
            }
            compare(row(list, 1).title, "Built-in microphone")
            compare(A11yProbe.role(list.view), Accessible.List)
            list.model = []
            compare(list.row_count, 0)
            list.model = ["Only"]
            compare(row(list, 0).y, 0)
            compare(row(list, 0).height, 40)
        }

        function test_selected_and_current_marks() {
            const list = createTemporaryObject(list_component, scene)
            // Both marks start on the first row.
            compare(marks(list, "check"), [0])
            compare(marks(list, "ring"), [0])
            list.selected_row = 1
            compare(marks(list, "check"), [1])
            verify(findChild(row(list, 1), "check_mark").item !== null)
            list.current_row = 1
            compare(marks(list, "ring"), [1])
            verify(findChild(row(list, 1), "focus_ring").visible)
            list.current_row = 2
            compare(marks(list, "ring"), [2])
            // Two looks: the chosen row's tint and check, the keyboard's ring.
            compare(row(list, 1).color, Theme.accent_soft)
            verify(!findChild(row(list, 1), "focus_ring").visible)
            compare(row(list, 2).color, Qt.rgba(0, 0, 0, 0))
            verify(findChild(row(list, 2), "focus_ring").visible)
            list.current_row = 3
            list.selected_row = -1
            compare(marks(list, "ring"), [])
            compare(marks(list, "check"), [])
        }

        function test_first_row_dimmed_and_still_pickable() {
            const list = createTemporaryObject(list_component, scene, { first_row_dimmed: true })
            const spy = createTemporaryObject(spy_component, scene, { target: list })
            verify(row(list, 0).muted)
            verify(!row(list, 1).muted && !row(list, 2).muted)
            compare(findChild(row(list, 0), "title").color, Theme.text_muted)
            mouseClick(row(list, 0))
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 0)
        }

        function test_one_pick_per_activation_kind_data() {
            return [
                { tag: "pointer", how: "click" },
                { tag: "space", how: Qt.Key_Space },
                { tag: "return", how: Qt.Key_Return },
                { tag: "accessibility", how: "press" },
            ]
        }
        function test_one_pick_per_activation_kind(data) {
            const list = createTemporaryObject(list_component, scene, { selected_row: 0 })
            const spy = createTemporaryObject(spy_component, scene, { target: list })
            const target = row(list, 2)
            if (data.how === "click") {
                mouseClick(target)
            } else if (data.how === "press") {
                verify(A11yProbe.press(target))
            } else {
                target.forceActiveFocus()
                keyClick(data.how)
            }
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0], 2)
            // The list changes nothing by itself.
            compare(list.selected_row, 0)
        }

        function device_names(count) {
            const names = []
            for (let i = 0; i < count; ++i)
                names.push("Device " + i)
            return names
        }

        function test_scroll_bar_only_where_used_and_while_rows_overflow() {
            Platform.is_windows = true
            const list = createTemporaryObject(list_component, scene)
            verify(!list.list_overflow)
            const site = findChild(list, "scroll_bar")
            compare(site.item, null)
            list.model = device_names(20)
            verify(list.list_overflow)
            verify(site.item !== null)
            compare(site.x, 300 - 15)
            compare(site.y, 0)
            compare(site.width, 15)
            compare(site.height, 200)
            compare(site.item.maximum, 20 * 40 - 200)
            compare(site.item.visible_size, 200)
            compare(row(list, 0).width, 300 - 15)
            mouseClick(findChild(site.item, "down_arrow"))
            compare(list.view.contentY, 40)
            compare(list.scroll_offset, -40)
            // Scrolling the view moves the offset and the bar with it.
            list.view.contentY = 120
            compare(list.scroll_offset, -120)
            compare(site.item.value, -120)
            // Elsewhere the rows keep the whole width and no bar shows.
            Platform.is_windows = false
            compare(site.item, null)
            compare(row(list, 0).width, 300)
            Platform.is_windows = true
            list.model = ["Off"]
            compare(site.item, null)
        }

        Component {
            id: short_list_component
            SelectableList {
                width: 300
                height: 120
            }
        }

        // Ten rows (400) in 120: the current row comes to the nearer edge.
        function test_current_row_kept_in_view() {
            const list = createTemporaryObject(short_list_component, scene, { model: device_names(10), current_row: 6 })
            compare(list.scroll_offset, -160)
            compare(list.view.contentY, 160)
            list.current_row = 1
            compare(list.scroll_offset, -40)
            list.current_row = 3
            compare(list.scroll_offset, -40)
            // A row count that shrinks clamps the offset into the content.
            list.current_row = 9
            compare(list.scroll_offset, -280)
            list.model = device_names(5)
            compare(list.scroll_offset, -80)
            list.model = []
            compare(list.scroll_offset, 0)
        }

        function test_rows_outside_the_model_only_clamp_data() {
            return [
                { tag: "row -1, offset inside", row: -1, offset: -100, expected: -100 },
                { tag: "row -1, offset past the end", row: -1, offset: -500, expected: -280 },
                { tag: "row n, offset past the top", row: 10, offset: 30, expected: 0 },
                { tag: "row n, offset inside", row: 10, offset: -10, expected: -10 },
            ]
        }
        function test_rows_outside_the_model_only_clamp(data) {
            const list = createTemporaryObject(short_list_component, scene, { model: device_names(10), current_row: -1 })
            list.scroll_offset = data.offset
            list.current_row = data.row
            list.model = device_names(10)
            compare(list.scroll_offset, data.expected)
        }

        function test_overflow_is_strict_and_zero_height_is_left_alone() {
            const list = createTemporaryObject(short_list_component, scene, { model: device_names(3) })
            compare(list.content_height, 120)
            verify(!list.list_overflow)
            compare(list.scroll_offset, 0)
            list.model = device_names(4)
            verify(list.list_overflow)
            list.height = 0
            list.scroll_offset = -70
            list.current_row = 0
            list.model = device_names(2)
            compare(list.scroll_offset, -70)
        }

        // A host keeps the offset in a member of its own, both ways.
        Component {
            id: host_component
            Item {
                property real kept_offset: 0
                readonly property alias list: bound_list
                SelectableList {
                    id: bound_list
                    width: 300
                    height: 120
                    model: ["a", "b", "c", "d", "e", "f"]
                    current_row: -1
                    onScroll_offsetChanged: parent.kept_offset = scroll_offset
                    Binding on scroll_offset {
                        value: bound_list.parent.kept_offset
                    }
                }
            }
        }

        function test_offset_bound_both_ways() {
            const host = createTemporaryObject(host_component, scene)
            host.kept_offset = -80
            compare(host.list.view.contentY, 80)
            host.list.view.contentY = 40
            compare(host.kept_offset, -40)
            host.kept_offset = -120
            compare(host.list.scroll_offset, -120)
            host.list.current_row = 0
            compare(host.kept_offset, 0)
        }

        // Grabs the sheet in both schemes and languages for looking at.
        function test_screenshots_data() {
            return [
                { tag: "light-zh", dark: false, language: "" },
                { tag: "light-en", dark: false, language: "en" },
                { tag: "dark-zh", dark: true, language: "" },
                { tag: "dark-en", dark: true, language: "en" },
            ]
        }
        function test_screenshots(data) {
            Theme.dark = data.dark
            verify(Lang.select_language(data.language))
            const sheet = createTemporaryObject(sheet_component, scene)
            waitForRendering(sheet)
            grabImage(sheet).save("options-" + data.tag + ".png")
        }
    }
}
