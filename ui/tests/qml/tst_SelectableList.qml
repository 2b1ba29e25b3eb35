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
                signalName: "picked"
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
                    first_entry_muted: true
                    selected_index: 1
                    current_index: 2
                }
            }
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function row(list, index) {
            return list.view.itemAtIndex(index)
        }

        function marks(list, name) {
            const found = []
            for (let i = 0; i < list.view.count; ++i)
                if (name === "check" ? row(list, i).selected : row(list, i).highlighted)
                    found.push(i)
            return found
        }

        function test_one_row_per_entry() {
            const list = createTemporaryObject(list_component, scene)
            compare(list.view.count, 3)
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
            compare(list.view.count, 0)
            list.model = ["Only"]
            compare(row(list, 0).y, 0)
            compare(row(list, 0).height, 40)
        }

        function test_selected_and_current_marks() {
            const list = createTemporaryObject(list_component, scene)
            compare(marks(list, "check"), [])
            compare(marks(list, "ring"), [])
            list.selected_index = 1
            compare(marks(list, "check"), [1])
            verify(findChild(row(list, 1), "check_mark").item !== null)
            list.current_index = 1
            compare(marks(list, "ring"), [1])
            verify(findChild(row(list, 1), "focus_ring").visible)
            list.current_index = 2
            compare(marks(list, "ring"), [2])
            list.current_index = 3
            list.selected_index = -1
            compare(marks(list, "ring"), [])
            compare(marks(list, "check"), [])
        }

        function test_first_entry_muted_and_still_pickable() {
            const list = createTemporaryObject(list_component, scene, { first_entry_muted: true })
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
            const list = createTemporaryObject(list_component, scene, { selected_index: 0 })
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
            compare(list.selected_index, 0)
        }

        function test_scroll_bar_only_while_rows_overflow() {
            const list = createTemporaryObject(list_component, scene)
            compare(list.scroll_maximum, 0)
            const site = findChild(list, "scroll_bar")
            compare(site.item, null)
            const many = []
            for (let i = 0; i < 20; ++i)
                many.push("Device " + i)
            list.model = many
            verify(site.item !== null)
            compare(site.x, 300 - 15)
            compare(site.y, 0)
            compare(site.width, 15)
            compare(site.height, 200)
            compare(site.item.maximum, 20 * 40 - 200)
            compare(site.item.visible_size, 200)
            compare(row(list, 0).width, 300 - 15)
            const scrolled = createTemporaryObject(spy_component, scene, { target: list, signalName: "scrolled" })
            mouseClick(findChild(site.item, "down_arrow"))
            compare(list.view.contentY, 40)
            compare(site.item.value, -40)
            compare(scrolled.count, 1)
            // Scrolling the view moves the bar with it.
            list.view.contentY = 120
            compare(site.item.value, -120)
            list.model = ["Off"]
            compare(site.item, null)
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
