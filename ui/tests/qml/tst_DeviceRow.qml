import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The device row and the virtual device card: heights from the wrapped
// description, the room the level meter and the status pill take, the
// meter's bars, the keys the box takes, and the pill's colours.
Item {
    id: scene
    width: 700
    height: 400

    TestCase {
        name: "DeviceRow"
        when: windowShown

        Component {
            id: row_component
            DeviceRow {
                width: 600
                label: "我的麦克风"
                value: "USB Audio"
            }
        }
        Component {
            id: card_component
            VirtualDeviceCard {
                width: 600
                device_name: "KelvraVirtualMic"
                description: "会议软件里选它作麦克风"
            }
        }

        function cleanup() {
            Theme.dark = false
        }

        function bar_heights(meter) {
            const bars = []
            for (let i = 0; i < meter.children.length; ++i) {
                const child = meter.children[i]
                if (child.target_height !== undefined)
                    bars.push(child.height)
            }
            return bars
        }

        function test_empty_description_keeps_a_line_and_centres_the_box() {
            const row = createTemporaryObject(row_component, scene, { description: "" })
            compare(row.height, 66)
            compare(findChild(row, "box").y, 13.5)
            compare(findChild(row, "divider").y, 65)
        }

        function test_a_wrapped_description_makes_the_row_taller_and_keeps_the_box_centred() {
            const row = createTemporaryObject(row_component, scene,
                                              { description: "输入设备 ".repeat(40), show_level: true })
            const description = findChild(row, "description")
            verify(description.implicitHeight > 36)
            compare(row.height, description.implicitHeight + 48)
            compare(findChild(row, "box").y, (row.height - 1 - 38) / 2)
            compare(findChild(row, "level_slot").y, (row.height - 1 - 14) / 2)
        }

        function test_the_meter_narrows_the_texts_by_39() {
            const row = createTemporaryObject(row_component, scene, { description: "x" })
            compare(findChild(row, "caption").width, 324)
            verify(!findChild(row, "level_meter"))
            row.show_level = true
            compare(findChild(row, "caption").width, 285)
            compare(findChild(row, "description").width, 285)
            compare(findChild(row, "level_slot").x, 301)
            row.show_level = false
            tryVerify(() => !findChild(row, "level_meter"))
        }

        function test_bars_data() {
            return [
                { tag: "above 1", active: true, level: 3, heights: [10, 14, 12, 14, 10] },
                { tag: "below 0", active: true, level: -2, heights: [4, 4, 4, 4, 4] },
                { tag: "inactive", active: false, level: 1, heights: [4, 4, 4, 4, 4] },
            ]
        }
        function test_bars(data) {
            const row = createTemporaryObject(row_component, scene,
                                              { show_level: true, level_active: data.active, level: data.level })
            const meter = findChild(row, "level_meter")
            tryVerify(() => JSON.stringify(bar_heights(meter)) === JSON.stringify(data.heights),
                      5000, JSON.stringify(bar_heights(meter)))
        }

        function test_keys_act_only_with_focus() {
            const row = createTemporaryObject(row_component, scene)
            const spy = createTemporaryObject(spy_component, scene, { target: row })
            row.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(spy.count, 0)
            findChild(row, "key_element").forceActiveFocus()
            verify(row.has_focus)
            verify(findChild(row, "focus_halo").visible)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_A)
            compare(spy.count, 2)
            mouseClick(findChild(row, "box"))
            compare(spy.count, 3)
        }

        function test_long_value_is_elided_but_named_whole() {
            const long_value = "Very Long USB Audio Interface Name ".repeat(4)
            const row = createTemporaryObject(row_component, scene, { value: long_value })
            const value = findChild(row, "value")
            verify(value.truncated)
            compare(value.width, 218)
            const box = findChild(row, "box")
            compare(box.Accessible.role, Accessible.Button)
            compare(box.Accessible.name, "我的麦克风: " + long_value)
        }

        Component {
            id: spy_component
            SignalSpy {
                signalName: "clicked"
            }
        }

        function test_card_pill_data() {
            return [
                { tag: "empty status", status: "" },
                { tag: "status", status: "已就绪" },
                { tag: "long name", status: "Restart required", name: "KelvraMeetingBus".repeat(10) },
            ]
        }
        function test_card_pill(data) {
            const card = createTemporaryObject(card_component, scene, { status_text: data.status })
            if (data.name)
                card.device_name = data.name
            const pill = findChild(card, "pill")
            const t = card.status_width
            if (data.status === "")
                compare(pill.width, 32)
            else
                verify(t > 0)
            compare(pill.width, t + 32)
            compare(pill.x, 600 - (t + 32))
            compare(findChild(card, "name").width, 600 - 82 - t)
            if (data.name)
                verify(findChild(card, "name").truncated)
        }

        function test_card_height_follows_the_description() {
            const card = createTemporaryObject(card_component, scene, { status_text: "x" })
            compare(card.height, Math.max(findChild(card, "description").implicitHeight + 23, 24) + 25)
            const one_line = card.height
            card.description = "会议软件里选它作麦克风 ".repeat(30)
            verify(card.height > one_line)
            compare(findChild(card, "pill").y, (card.height - 1 - 24) / 2)
            compare(findChild(card, "icon").y, (card.height - 1 - 18) / 2)
        }

        function test_card_colours_data() {
            return [
                { tag: "green light", dark: false, ok: true, fill: "#1f17a34a", dot: "#17a34a", text: "#17a34a" },
                { tag: "green dark", dark: true, ok: true, fill: "#1f3ec46d", dot: "#3ec46d", text: "#3ec46d" },
                { tag: "amber light", dark: false, ok: false, fill: "#29eab308", dot: "#eab308", text: "#7f6423" },
                { tag: "amber dark", dark: true, ok: false, fill: "#29e8c14a", dot: "#e8c14a", text: "#e8c14a" },
            ]
        }
        function test_card_colours(data) {
            Theme.dark = data.dark
            const card = createTemporaryObject(card_component, scene, { status_text: "异常", status_ok: data.ok })
            verify(Qt.colorEqual(findChild(card, "pill").color, data.fill))
            verify(Qt.colorEqual(findChild(card, "dot").color, data.dot))
            verify(Qt.colorEqual(findChild(card, "status").color, data.text))
            compare(findChild(card, "name").font.family, "monospace")
        }
    }
}
