import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

Item {
    id: scene
    width: 900
    height: 700

    TestCase {
        name: "VenueOutputList"
        when: windowShown

        Component {
            id: list_component
            VenueOutputList {
                width: 640
                target_languages: ["English", "日本語", "Deutsch", "Français", "한국어"]
            }
        }
        Component {
            id: recorder_component
            // Stands in for the window: records what the list asks for.
            QtObject {
                property var calls: []
                function record(name, args) {
                    calls.push([name].concat(args))
                }
            }
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function output(speakers, speaker_index, language_index) {
            return { "speaker_choices": speakers, "speaker_index": speaker_index, "language_index": language_index }
        }

        function outputs(count) {
            const rows = []
            for (let i = 0; i < count; ++i)
                rows.push(output(["Built-in speakers", "USB speakers " + i, "HDMI"], i % 3, i % 5))
            return rows
        }

        // A list over `rows` whose signals land in `recorder.calls`.
        function make(rows, properties) {
            const list = createTemporaryObject(list_component, scene, properties || {})
            list.output_rows = TestRows.make(list, "VenueOutputRows", rows)
            const recorder = createTemporaryObject(recorder_component, scene)
            list.add_output.connect(() => recorder.record("add_output", []))
            list.remove_output.connect(index => recorder.record("remove_output", [index]))
            list.choose_output_option.connect((index, kind, choice) =>
                recorder.record("choose_output_option", [index, kind, choice]))
            return { list: list, recorder: recorder }
        }

        function row_at(list, index) {
            for (let i = 0; i < list.children.length; ++i) {
                const child = list.children[i]
                if (child.title !== undefined && child.index === index)
                    return child
            }
            return null
        }

        function test_height_is_120_per_row_plus_the_button_data() {
            return [{ tag: "none", count: 0 }, { tag: "one", count: 1 }, { tag: "two", count: 2 },
                    { tag: "thirty-one", count: 31 }]
        }
        function test_height_is_120_per_row_plus_the_button(data) {
            const made = make(outputs(data.count))
            compare(made.list.height, 120 * data.count + 36)
            const add = findChild(made.list, "add")
            compare(add.y, 120 * data.count)
            compare(add.height, 36)
            if (data.count > 0)
                compare(row_at(made.list, data.count - 1).y, 120 * (data.count - 1))
        }

        function test_titles_count_from_two() {
            const made = make(outputs(31))
            compare(row_at(made.list, 0).title, "输出 2")
            compare(row_at(made.list, 30).title, "输出 32")
            Lang.select_language("en")
            compare(findChild(row_at(made.list, 0), "title").text, "Output 2")
            compare(row_at(made.list, 30).title, "Output 32")
        }

        function test_add_is_at_least_80_wide_and_asks_once() {
            const made = make([], { width: 50 })
            const add = findChild(made.list, "add")
            compare(add.width, 80)
            compare(add.Accessible.name, "添加语言与扬声器")
            mouseClick(add)
            compare(made.recorder.calls, [["add_output"]])
            made.list.width = 500
            compare(add.width, 500)
        }

        function test_row_layout_data() {
            return [{ tag: "Chinese", language: "" }, { tag: "English", language: "en" }]
        }
        function test_row_layout(data) {
            Lang.select_language(data.language)
            const made = make(outputs(1))
            const row = row_at(made.list, 0)
            compare(row.height, 112)
            compare(row.width, 640)
            compare(findChild(row, "header").y, 12)
            compare(findChild(row, "body").y, 50)
            const remove = findChild(row, "remove")
            compare(remove.width, 76)
            compare(remove.height, 30)
            compare(remove.mapToItem(row, 0, 0).x, 640 - 12 - 76)
            const language_label = findChild(row, "language_label")
            compare(language_label.height, 34)
            compare(language_label.font.pixelSize, 12)
            verify(Qt.colorEqual(language_label.color, "#6b6b6b"))
            const language_select = findChild(row, "language_select")
            const speaker_select = findChild(row, "speaker_select")
            verify(language_select.height >= 34)
            fuzzyCompare(speaker_select.width, 2 * language_select.width, 0.01)
            fuzzyCompare(speaker_select.x + speaker_select.width, 640 - 24, 0.01)
        }

        function test_selects_show_the_published_choices() {
            const made = make([output(["请连接另一台扬声器"], 0, 1), output(["Built-in speakers", "HDMI"], -1, -1)])
            const first = row_at(made.list, 0)
            compare(findChild(first, "speaker_select").value_text, "请连接另一台扬声器")
            compare(findChild(first, "language_select").value_text, "日本語")
            const second = row_at(made.list, 1)
            compare(findChild(second, "speaker_select").currentIndex, -1)
            compare(findChild(second, "speaker_select").value_text, "")
            compare(findChild(second, "language_select").value_text, "")

            made.list.output_rows = TestRows.make(made.list, "VenueOutputRows",
                [output(["请连接另一台扬声器"], 0, 1), output(["Built-in speakers", "HDMI"], 1, 3)])
            compare(findChild(row_at(made.list, 1), "speaker_select").value_text, "HDMI")
            compare(findChild(row_at(made.list, 1), "language_select").value_text, "Français")
        }

        // The program republishes every row's speakers as lists of the same
        // length after one row's pick: each row still shows its own speaker.
        function test_equal_length_republish_keeps_each_rows_choice() {
            const speakers = ["Mic Feed", "Desk speakers", "HDMI"]
            const made = make([output(speakers, 1, 0), output(speakers, 2, 1)])
            const shown = () => [0, 1].map(i => findChild(row_at(made.list, i), "speaker_select").value_text)
            const languages = () => [0, 1].map(i => findChild(row_at(made.list, i), "language_select").value_text)
            compare(shown(), ["Desk speakers", "HDMI"])
            const renamed = ["Mic Feed", "Desk speakers (2)", "HDMI"]
            verify(TestRows.replace(made.list.output_rows, [output(renamed, 1, 0), output(renamed, 0, 1)]))
            compare(shown(), ["Desk speakers (2)", "Mic Feed"])
            verify(TestRows.replace(made.list.output_rows, [output(speakers.slice(), 1, 0), output(speakers.slice(), 0, 1)]))
            compare(shown(), ["Desk speakers", "Mic Feed"])
            compare(languages(), ["English", "日本語"])
        }

        function test_picks_and_removal_carry_the_row() {
            const made = make(outputs(3))
            const row = row_at(made.list, 1)
            const language_select = findChild(row, "language_select")
            language_select.forceActiveFocus()
            language_select.popup.open()
            tryCompare(language_select, "open", true)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(language_select, "open", false)
            const speaker_select = findChild(row, "speaker_select")
            speaker_select.currentIndex = 2
            speaker_select.activated(2)
            mouseClick(findChild(row_at(made.list, 0), "remove"))
            compare(made.recorder.calls, [["choose_output_option", 1, 4, 2], ["choose_output_option", 1, 1, 2],
                                          ["remove_output", 0]])
        }

        function test_locked_rows_and_button_are_inert() {
            const made = make(outputs(1), { locked: true })
            const row = row_at(made.list, 0)
            const remove = findChild(row, "remove")
            const add = findChild(made.list, "add")
            compare(remove.opacity, 0.45)
            compare(add.opacity, 0.45)
            verify(!findChild(row, "language_select").enabled)
            verify(!findChild(row, "speaker_select").enabled)
            mouseClick(remove)
            mouseClick(add)
            A11yProbe.press(remove)
            A11yProbe.press(add)
            compare(made.recorder.calls, [])
            made.list.locked = false
            verify(A11yProbe.press(remove))
            compare(made.recorder.calls, [["remove_output", 0]])
        }

        function test_screen_reader_names_follow_the_language() {
            const made = make(outputs(2))
            const row = row_at(made.list, 1)
            const language_select = findChild(row, "language_select")
            const speaker_select = findChild(row, "speaker_select")
            const remove = findChild(row, "remove")
            compare(A11yProbe.role(language_select), Accessible.ComboBox)
            compare(A11yProbe.name(language_select), "输出 3 · 目标语言")
            compare(A11yProbe.name(speaker_select), "输出 3 · 播报扬声器")
            compare(A11yProbe.role(remove), Accessible.Button)
            compare(A11yProbe.name(remove), "移除")
            compare(A11yProbe.name(findChild(row, "title")), "输出 3")
            compare(A11yProbe.name(findChild(made.list, "add")), "添加语言与扬声器")
            Lang.select_language("en")
            compare(A11yProbe.name(language_select), "Output 3 · Target language")
            compare(A11yProbe.name(speaker_select), "Output 3 · Playback speaker")
            compare(A11yProbe.name(remove), "Remove")
            compare(A11yProbe.name(findChild(row, "speaker_label")), "Playback speaker")
            compare(remove.width, 76)
        }

        function test_speaker_and_language_names_are_plain_text() {
            const made = make([output(["<b>Desk</b> speakers"], 0, 0)], { target_languages: ["<i>English</i>"] })
            const row = row_at(made.list, 0)
            // The box is a text input, which never reads markup; the list's
            // rows are checked with the select itself.
            compare(findChild(row, "speaker_select").contentItem.text, "<b>Desk</b> speakers")
            compare(findChild(row, "language_select").contentItem.text, "<i>English</i>")
        }
    }
}
