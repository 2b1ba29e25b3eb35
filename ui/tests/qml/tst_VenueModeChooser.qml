import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

Item {
    id: scene
    width: 900
    height: 800

    TestCase {
        name: "VenueModeChooser"
        when: windowShown

        Component {
            id: host_component
            // The home panel's place for the chooser, on the window's colour.
            Rectangle {
                property alias chooser: chooser
                property alias keys: keys
                width: 760
                height: 700
                color: Theme.background
                KeyScope {
                    id: keys
                    width: 760
                    height: 700
                    VenueModeChooser {
                        id: chooser
                        x: 32
                        width: 696
                        target_languages: ["English", "日本語", "Deutsch"]
                    }
                }
            }
        }
        Component {
            id: recorder_component
            // Stands in for the window: records what the chooser asks for.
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

        function outputs(count) {
            const rows = []
            for (let i = 0; i < count; ++i)
                rows.push({ "speaker_choices": ["Built-in speakers", "USB speakers", "HDMI · Living room"],
                            "speaker_index": i % 3, "language_index": i % 3 })
            return rows
        }

        function make(count, properties) {
            const host = createTemporaryObject(host_component, scene)
            const chooser = host.chooser
            chooser.output_rows = TestRows.make(chooser, "VenueOutputRows", outputs(count))
            for (const name in properties || {})
                chooser[name] = properties[name]
            const recorder = createTemporaryObject(recorder_component, scene)
            chooser.choose_mode.connect(multiple => recorder.record("choose_mode", [multiple]))
            chooser.add_output.connect(() => recorder.record("add_output", []))
            chooser.remove_output.connect(index => recorder.record("remove_output", [index]))
            chooser.choose_output_option.connect((index, kind, choice) =>
                recorder.record("choose_output_option", [index, kind, choice]))
            return { host: host, chooser: chooser, recorder: recorder }
        }

        function note_height(chooser) {
            return findChild(chooser, "note").item.height
        }

        function test_heights_data() {
            return [{ tag: "one output", multiple: false, count: 0, list: 0 },
                    { tag: "no additional output", multiple: true, count: 0, list: 36 },
                    { tag: "one additional output", multiple: true, count: 1, list: 156 },
                    { tag: "two additional outputs", multiple: true, count: 2, list: 276 }]
        }
        function test_heights(data) {
            const made = make(data.count, { multiple_outputs: data.multiple })
            if (!data.multiple) {
                compare(made.chooser.height, 40)
                compare(findChild(made.chooser, "note").item, null)
                compare(findChild(made.chooser, "output_list").item, null)
                return
            }
            const list = findChild(made.chooser, "output_list")
            compare(list.item.height, data.list)
            compare(findChild(made.chooser, "note").y, 50)
            compare(list.y, 50 + note_height(made.chooser) + 10)
            compare(made.chooser.height, 8 + 32 + 10 + note_height(made.chooser) + 10 + data.list)
            made.chooser.multiple_outputs = false
            compare(made.chooser.height, 40)
        }

        function test_mode_buttons_ask_and_only_show_what_is_published() {
            const made = make(0)
            const one = findChild(made.chooser, "one_output")
            const many = findChild(made.chooser, "multiple_outputs")
            compare(one.variant, "primary")
            compare(many.variant, "ghost")
            compare(one.width, (696 - 8) / 2)
            compare(many.x, (696 - 8) / 2 + 8)
            compare(one.height, 30)
            mouseClick(many)
            compare(many.variant, "ghost")
            mouseClick(one)
            made.chooser.multiple_outputs = true
            compare(one.variant, "ghost")
            compare(many.variant, "primary")
            mouseClick(many)
            compare(made.recorder.calls, [["choose_mode", true], ["choose_mode", false], ["choose_mode", true]])
        }

        function test_rows_and_add_reach_the_window() {
            const made = make(2, { multiple_outputs: true })
            const list = findChild(made.chooser, "output_list").item
            mouseClick(findChild(list, "add"))
            const row = findChild(list, "speaker_select")
            row.currentIndex = 1
            row.activated(1)
            compare(made.recorder.calls, [["add_output"], ["choose_output_option", 0, 1, 1]])
        }

        function test_locked_nothing_acts_and_keys_stop_here() {
            const made = make(1, { multiple_outputs: true })
            const one = findChild(made.chooser, "one_output")
            const many = findChild(made.chooser, "multiple_outputs")
            made.host.keys.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(one.activeFocus)
            made.chooser.locked = true
            compare(one.opacity, 0.45)
            compare(many.opacity, 0.45)
            compare(many.variant, "primary")
            made.host.keys.keys_seen = 0
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(made.host.keys.keys_seen, 0)
            keyClick(Qt.Key_A)
            compare(made.host.keys.keys_seen, 1)
            mouseClick(one)
            mouseClick(many)
            A11yProbe.press(one)
            A11yProbe.press(many)
            compare(made.recorder.calls, [])
            verify(!findChild(made.chooser, "language_select").enabled)

            made.chooser.locked = false
            verify(one.activeFocus)
            keyClick(Qt.Key_Space)
            compare(made.recorder.calls, [["choose_mode", false]])
        }

        function test_texts_follow_the_language_data() {
            return [{ tag: "Chinese", language: "", one: "一路输入 · 一路输出", many: "一路输入 · 多路输出",
                      note: "上方为输出 1。每个输出请选择不同的扬声器，所有语言共享同一路输入。" },
                    { tag: "English", language: "en", one: "One input · One output",
                      many: "One input · Multiple outputs",
                      note: "Output 1 is above. Choose a different speaker for each output. All languages share one input." }]
        }
        function test_texts_follow_the_language(data) {
            Lang.select_language(data.language)
            const made = make(1, { multiple_outputs: true })
            compare(A11yProbe.name(findChild(made.chooser, "one_output")), data.one)
            compare(A11yProbe.name(findChild(made.chooser, "multiple_outputs")), data.many)
            const note = findChild(made.chooser, "note").item
            compare(note.text, data.note)
            compare(A11yProbe.role(note), Accessible.StaticText)
            compare(A11yProbe.name(note), data.note)
            compare(note.width, 696)
            verify(Qt.colorEqual(note.color, "#6b6b6b"))
        }

        // The colour at (x, y) of `item` in a grab of the host.
        function probe(image, item, host, x, y) {
            const point = item.mapToItem(host, x, y)
            return image.pixel(Math.round(point.x), Math.round(point.y))
        }

        function test_primary_and_ghost_looks_data() {
            return [{ tag: "light", dark: false, fill: "#2f6feb", background: "#fafafa" },
                    { tag: "dark", dark: true, fill: "#5a8cf0", background: "#1f1f1f" }]
        }
        function test_primary_and_ghost_looks(data) {
            Theme.dark = data.dark
            const made = make(0)
            mouseMove(scene, 5, 790)
            const image = grabImage(made.host)
            const one = findChild(made.chooser, "one_output")
            const many = findChild(made.chooser, "multiple_outputs")
            verify(Qt.colorEqual(probe(image, one, made.host, 6, 15), data.fill), String(probe(image, one, made.host, 6, 15)))
            verify(Qt.colorEqual(probe(image, many, made.host, 6, 15), data.background))
            made.chooser.multiple_outputs = true
            waitForRendering(made.host)
            const swapped = grabImage(made.host)
            verify(Qt.colorEqual(probe(swapped, one, made.host, 6, 15), data.background))
            verify(Qt.colorEqual(probe(swapped, many, made.host, 6, 15), data.fill))
        }

        // Grabs of the chooser for people to look at, beside the test binary.
        function test_grabs_data() {
            const grabs = []
            for (const dark of [false, true]) {
                for (const language of ["zh", "en"]) {
                    grabs.push({ tag: (dark ? "dark-" : "light-") + language + "-one", dark: dark,
                                 language: language, count: 1, locked: false })
                    grabs.push({ tag: (dark ? "dark-" : "light-") + language + "-locked", dark: dark,
                                 language: language, count: 3, locked: true })
                }
            }
            return grabs
        }
        function test_grabs(data) {
            Theme.dark = data.dark
            Lang.select_language(data.language === "en" ? "en" : "")
            const made = make(data.count, { multiple_outputs: true, locked: data.locked })
            made.host.height = made.chooser.height + 24
            waitForRendering(made.host)
            let saved = false
            made.host.grabToImage(result => saved = result.saveToFile("venue-outputs-" + data.tag + ".png"))
            tryVerify(() => saved)
        }
    }
}
