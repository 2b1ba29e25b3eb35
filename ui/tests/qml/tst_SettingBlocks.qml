import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

Item {
    id: scene
    width: 700
    height: 700

    TestCase {
        name: "SettingBlocks"
        when: windowShown

        Pixels {
            id: pixels
        }

        Component {
            id: row_component
            PermissionStepRow {
                width: 600
            }
        }
        Component {
            id: note_component
            AlertNote {
                width: 536
            }
        }
        Component {
            id: title_component
            SettingTitleBlock {
                width: 500
            }
        }
        Component {
            id: steps_component
            // The wizard's step list: one entry per name, the shown step bound.
            Rectangle {
                property int step: 0
                property alias repeater: repeater
                width: 252
                height: 240
                color: Theme.background
                Column {
                    Repeater {
                        id: repeater
                        model: ["欢迎", "服务", "权限", "虚拟声卡", "完成"]
                        OnboardingStepItem {
                            required property string modelData
                            label: modelData
                            onboarding_step: step
                        }
                    }
                }
            }
        }
        Component {
            id: backdrop_component
            Rectangle {
                width: 640
                height: 560
                color: Theme.background
            }
        }
        Component {
            id: measure_component
            Text {}
        }

        function cleanup() {
            Theme.dark = false
        }

        function width_of(text, size, weight) {
            return createTemporaryObject(measure_component, scene,
                                         { text: text, "font.pixelSize": size, "font.weight": weight }).implicitWidth
        }

        function test_row_height_and_vertical_centring_data() {
            return [{ tag: "no description, divider", description: "", divider: true, body: 50 },
                    { tag: "no description, last row", description: "", divider: false, body: 50 },
                    { tag: "one line", description: "Translates what you say", divider: true, lines: 1 },
                    { tag: "wrapped", description: "Only needed for system or per-app capture. Check System Settings → "
                      + "Privacy & Security → System Audio Recording Only.", divider: true, lines: 2 }]
        }
        function test_row_height_and_vertical_centring(data) {
            const row = createTemporaryObject(row_component, scene, {
                title: "Microphone", description: data.description, show_divider: data.divider,
                action_text: "Open microphone settings", width: 420 })
            const description = findChild(row, "description")
            const dh = data.description === "" ? 0 : description.implicitHeight
            if (data.lines) {
                compare(description.lineCount > 1, data.lines > 1)
                compare(dh, description.lineCount * 18)
            }
            const body = Math.max(dh + 21, 30) + 20
            if (data.body)
                compare(body, data.body)
            const d = data.divider ? 1 : 0
            compare(row.height, body + d)
            compare(findChild(row, "divider").visible, data.divider)
            compare(findChild(row, "divider").y, row.height - 1)
            compare(findChild(row, "icon").y, (body - 18) / 2)
            compare(findChild(row, "action_slot").y, (body - 30) / 2)
            compare([description.x, description.y], [46, 31])
        }

        function test_trailing_part_reserves_its_width_data() {
            return [{ tag: "nothing", action: "", badge: "", ok: false },
                    { tag: "button", action: "Open microphone settings", badge: "", ok: false },
                    { tag: "green badge", action: "", badge: "Installed", ok: true },
                    { tag: "amber badge", action: "", badge: "Installed", ok: false },
                    { tag: "button over badge", action: "Open", badge: "Installed", ok: true }]
        }
        function test_trailing_part_reserves_its_width(data) {
            const row = createTemporaryObject(row_component, scene, {
                title: "CABLE Input", description: "Microphone in meeting apps", action_text: data.action,
                badge_text: data.badge, status_ok: data.ok })
            const lw = width_of(data.action, 13, Font.Medium)
            const sw = width_of(data.badge, 12, Font.Normal)
            const bw = sw + (data.ok ? 34 : 18)
            const trailing = data.action !== "" ? lw + 26 : data.badge !== "" ? bw : 0
            const text_width = 600 - 62 - (trailing > 0 ? trailing + 12 : 0)
            compare(findChild(row, "title").width, text_width)
            compare(findChild(row, "description").width, text_width)
            const slot = findChild(row, "action_slot")
            compare(slot.item !== null, data.action !== "")
            if (data.action !== "")
                compare([slot.x, slot.width, slot.height], [600 - (lw + 26) - 16, lw + 26, 30])
            const badge = findChild(row, "badge")
            compare(badge.visible, data.badge !== "")
            if (data.badge === "")
                return
            // A one-line description: the row is 18 + 21 + 20 high above its divider.
            compare([badge.x, badge.y, badge.width, badge.height], [600 - bw - 16, (59 - 24) / 2, bw, 24])
            compare(findChild(row, "badge_text").x, data.ok ? 25 : 9)
            compare(findChild(row, "check_slot").item !== null, data.ok)
        }

        function test_tag_follows_the_visible_end_of_the_title() {
            const row = createTemporaryObject(row_component, scene, { title: "Microphone", tag_text: "Required" })
            const title = findChild(row, "title")
            const tag = findChild(row, "tag")
            const tw = width_of("Required", 12, Font.Normal)
            compare(tag.width, tw + 16)
            compare(title.width, 600 - 62 - (tw + 24))
            compare(tag.x, 46 + title.implicitWidth + 8)
            // A title too long for its cell is elided before the tag, which stays in the row.
            row.title = "A very long virtual microphone name that cannot fit in the row at all, not even close"
            compare(title.width, 600 - 62 - (tw + 24))
            verify(title.truncated)
            compare(tag.x, 46 + title.width + 8)
            verify(tag.x + tag.width <= 600 - 16)
            row.tag_text = ""
            compare(tag.visible, false)
            compare(title.width, 600 - 62)
        }

        function test_action_button_calls_back_on_click_keys_and_press() {
            const row = createTemporaryObject(row_component, scene, { title: "Microphone",
                                                                      action_text: "Open microphone settings" })
            let calls = 0
            let other_name_calls = 0
            row.activated.connect(() => ++calls)
            row.action.connect(() => ++other_name_calls)
            const button = findChild(row, "action_button")
            compare(A11yProbe.role(button), Accessible.Button)
            compare(A11yProbe.name(button), "Open microphone settings")
            mouseClick(button)
            verify(A11yProbe.press(button))
            button.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare([calls, other_name_calls], [3, 3])
            row.action_text = ""
            compare(findChild(row, "action_slot").item, null)
        }

        function test_names_from_the_other_hosts_reach_the_same_texts() {
            const row = createTemporaryObject(row_component, scene, { badge: "Optional", status_label: "Ready" })
            compare(row.tag_text, "Optional")
            compare(row.badge_text, "Ready")
            const note = createTemporaryObject(note_component, scene, { message: "Check the settings." })
            compare(note.text, "Check the settings.")
        }

        function test_alert_note_height_and_message_place_data() {
            return [{ tag: "empty", text: "", width: 536, height: 14 },
                    { tag: "one line", text: "Confirm permissions in System Settings.", width: 536, height: 18 },
                    { tag: "wrapped", text: "The Windows installer includes VB-CABLE and configures it after "
                      + "authorization. Select CABLE Output as the meeting microphone.", width: 200, height: 0 }]
        }
        function test_alert_note_height_and_message_place(data) {
            const note = createTemporaryObject(note_component, scene, { text: data.text, width: data.width })
            const message = findChild(note, "message")
            const h = data.text === "" ? 0 : message.implicitHeight
            if (data.height)
                compare(note.height, data.height)
            else
                verify(h > 36)
            compare(note.height, Math.max(h, 14))
            compare(message.y, (Math.max(h, 14) - h) / 2)
            compare([message.x, message.width], [22, data.width - 22])
            const glyph = findChild(note, "glyph")
            compare([glyph.x, glyph.y, glyph.width, glyph.height], [0, 2, 14, 14])
            compare(glyph.name, "alert")
        }

        function test_setting_title_block_height_and_text_width_data() {
            return [{ tag: "title only", description: "", divider: true, trailing: 0, height: 46, text_width: 500 },
                    { tag: "title only, no divider", description: "", divider: false, trailing: 0, height: 45,
                      text_width: 500 },
                    { tag: "control at the end", description: "", divider: true, trailing: 120, height: 46,
                      text_width: 364 },
                    { tag: "one-line description", description: "Version 1.4.2", divider: true, trailing: 120,
                      height: 21 + 2 + 18 + 24 + 1, text_width: 364 },
                    { tag: "wrapped description", description: "Logs stay on this computer and are sent only when "
                      + "you attach them to a report yourself, after you have read them.", divider: true,
                      trailing: 300, height: 0, text_width: 184 }]
        }
        function test_setting_title_block_height_and_text_width(data) {
            const block = createTemporaryObject(title_component, scene, {
                title: "About", description: data.description, show_divider: data.divider,
                trailing_width: data.trailing })
            const title = findChild(block, "title")
            const description = findChild(block, "description")
            if (data.height)
                compare(block.height, data.height)
            else {
                verify(description.lineCount > 1)
                compare(block.height, 21 + 2 + description.lineCount * 18 + 24 + 1)
            }
            compare([title.x, title.y, title.width, title.height], [0, 12, data.text_width, 21])
            compare(description.width, data.text_width)
            compare(description.visible, data.description !== "")
            if (data.description !== "")
                compare(description.y, 35)
            compare(findChild(block, "divider").visible, data.divider)
        }

        function step_state(entry) {
            const number = findChild(entry, "number_slot").item
            return {
                check: findChild(entry, "check_slot").item !== null,
                number: number ? number.text : "",
                weight: findChild(entry, "label").font.weight,
                border: findChild(entry, "circle").border.width
            }
        }

        function test_step_states_at_the_third_step() {
            const list = createTemporaryObject(steps_component, scene, { step: 2 })
            const states = []
            for (let i = 0; i < 5; ++i)
                states.push(step_state(list.repeater.itemAt(i)))
            compare(states, [{ check: true, number: "", weight: Font.Normal, border: 0 },
                             { check: true, number: "", weight: Font.Normal, border: 0 },
                             { check: false, number: "3", weight: Font.Medium, border: 0 },
                             { check: false, number: "4", weight: Font.Normal, border: 1 },
                             { check: false, number: "5", weight: Font.Normal, border: 1 }])
            const current = list.repeater.itemAt(2)
            verify(Qt.colorEqual(findChild(current, "circle").color, "#111111"))
            verify(Qt.colorEqual(findChild(current, "number_slot").item.color, "#fafafa"))
            verify(Qt.colorEqual(findChild(list.repeater.itemAt(0), "circle").color, "#1f17a34a"))
            compare(A11yProbe.name(findChild(current, "number_slot").item), "3")
            compare(A11yProbe.name(findChild(current, "label")), "权限")
            // Past the last step every entry is done.
            list.step = 5
            for (let i = 0; i < 5; ++i)
                verify(step_state(list.repeater.itemAt(i)).check)
        }

        function test_step_entry_geometry_and_centred_number_data() {
            return [{ tag: "one digit", index: 0 }, { tag: "two digits", index: 11 }]
        }
        function test_step_entry_geometry_and_centred_number(data) {
            const list = createTemporaryObject(steps_component, scene, { step: 0 })
            list.repeater.model = data.index + 1
            const entry = list.repeater.itemAt(data.index)
            compare([entry.x, entry.width, entry.height], [10, 232, 40])
            const label = findChild(entry, "label")
            compare([label.x, label.width, label.height], [44, 178, 40])
            const number = findChild(entry, "number_slot").item
            compare(number.text, String(data.index + 1))
            const centre = number.mapToItem(findChild(entry, "circle"), number.width / 2, number.height / 2)
            compare([centre.x, centre.y], [11, 11])
        }

        // Every block on the window's colour, grabbed in both schemes.
        function test_blocks_in_both_schemes_data() {
            return [{ tag: "light", dark: false, text: "#111111", muted: "#6b6b6b", green: "#17a34a",
                      amber: "#7f6423" },
                    { tag: "dark", dark: true, text: "#ececec", muted: "#a1a1a1", green: "#3ec46d", amber: "#e8c14a" }]
        }
        function test_blocks_in_both_schemes(data) {
            Theme.dark = data.dark
            const backdrop = createTemporaryObject(backdrop_component, scene)
            const first = row_component.createObject(backdrop, {
                title: "Microphone", tag_text: "Required", description: "Translates what you say",
                action_text: "Open microphone settings" })
            const second = row_component.createObject(backdrop, {
                y: first.height, icon: "monitor", title: "CABLE Input", monospace_title: true,
                description: "Microphone in meeting apps", badge_text: "Installed", status_ok: true })
            const third = row_component.createObject(backdrop, {
                y: first.height + second.height, icon: "speaker", title: "Meeting speaker",
                badge_text: "Not installed", show_divider: false })
            const note = note_component.createObject(backdrop, {
                x: 32, y: 190, width: 536, text: "Confirm permissions in System Settings; this page does not "
                + "automatically detect authorization." })
            const block = title_component.createObject(backdrop, {
                y: 230, title: "Version", description: "1.4.2", trailing_width: 120 })
            const steps = steps_component.createObject(backdrop, { y: 310, step: 2 })
            verify(Qt.colorEqual(findChild(first, "title").color, data.text))
            verify(Qt.colorEqual(findChild(first, "description").color, data.muted))
            verify(Qt.colorEqual(findChild(second, "badge_text").color, data.green))
            verify(Qt.colorEqual(findChild(third, "badge_text").color, data.amber))
            verify(Qt.colorEqual(findChild(note, "message").color, data.muted))
            verify(Qt.colorEqual(findChild(block, "title").color, data.text))
            verify(Qt.colorEqual(findChild(steps.repeater.itemAt(0), "label").color, data.muted))
            compare(findChild(second, "title").font.family, "monospace")
            grabImage(backdrop).save("setting-blocks-" + data.tag + ".png")
        }
    }
}
