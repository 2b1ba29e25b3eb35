import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

Item {
    id: scene
    width: 800
    height: 400

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
    }

    TestCase {
        name: "CaptionEntry"
        when: windowShown

        Component {
            id: entry_component
            CaptionEntry {
                x: 20
                y: 10
                width: 600
                height: bubble_height + 46
                original_text: "你好"
                time_text: "14:03:21"
            }
        }

        function cleanup() {
            Lang.select_language("")
            Theme.dark = false
        }

        function parts_of(entry) {
            const part = name => findChild(entry, name)
            return { header: part("header"), speaker: part("speaker"), bubble: part("bubble"),
                     first: part("first_line"), second: part("second_text"), tag: part("tag"),
                     pill: part("tag_pill"), before: part("time_before"), after: part("time_after") }
        }

        // Own captions sit in a right-aligned bubble with the time before the
        // label; the other party's use the whole width with the time after.
        // The placeholder and its caret stand where the translation goes.
        function test_layout_by_speaker_and_translation_data() {
            return [
                { tag: "mine, translated", mine: true, translation: "Hello", speaker: "我",
                  first: "你好", second: "Hello", tag_text: "ZH", first_muted: false, caret: "" },
                { tag: "mine, translating", mine: true, translation: "", speaker: "我",
                  first: "你好", second: "正在翻译", tag_text: "ZH", first_muted: false, caret: "second" },
                { tag: "theirs, translated", mine: false, translation: "Hello", speaker: "对方",
                  first: "Hello", second: "你好", tag_text: "EN", first_muted: false, caret: "" },
                { tag: "theirs, translating", mine: false, translation: "", speaker: "对方",
                  first: "正在翻译", second: "你好", tag_text: "EN", first_muted: true, caret: "first" },
            ]
        }
        function test_layout_by_speaker_and_translation(data) {
            const entry = createTemporaryObject(entry_component, scene,
                                                { mine: data.mine, translation_text: data.translation })
            const p = parts_of(entry)
            compare(p.speaker.text, data.speaker)
            compare(p.first.text, data.first)
            compare(p.second.text, data.second)
            compare(p.tag.text, data.tag_text)
            compare(p.first.color, data.first_muted ? "#6b6b6b" : "#111111")
            compare(p.second.color, "#6b6b6b")
            compare(p.first.show_caret, data.caret === "first")
            compare(p.second.show_caret, data.caret === "second")
            // The time sits on the speaker's side of the label.
            compare(p.before.active, data.mine)
            compare(p.after.active, !data.mine)
            const slot = data.mine ? p.before : p.after
            compare(slot.item.text, "14:03:21")
            compare(slot.item.font.family, "monospace")
            if (data.mine)
                compare(p.speaker.x, slot.width + 8)
            else
                compare(slot.x, p.speaker.width + 8)
            compare(p.header.height, 18)
            compare(p.bubble.y, 22)
            compare(p.pill.width, p.tag.implicitWidth + 12)
            compare(p.second.x, p.pill.width + 8)
            if (data.mine) {
                const extra = data.translation === "" ? 5 : 0
                const want = Math.max(p.first.implicitWidth,
                                      p.tag.implicitWidth + 20 + p.second.implicitWidth + extra) + 32
                compare(p.bubble.width, want)
                compare(p.bubble.x + p.bubble.width, 600)
                compare(p.header.x + p.header.width, 600)
                compare(p.bubble.radius, 18)
                compare(p.bubble.color, "#ededed")
                compare(p.first.x, 16)
                compare(entry.bubble_height, 10 + 25.6 + 4 + 21 + 10)
            } else {
                compare(p.bubble.width, 600)
                compare(p.bubble.x, 0)
                compare(p.header.x, 0)
                compare(p.bubble.color, "#00000000")
                compare(p.first.x, 0)
                compare(entry.bubble_height, 25.6 + 4 + 21)
            }
        }

        // Wrapped lines never feed their width back into the bubble's.
        function test_own_bubble_stops_at_78_percent_data() {
            return [
                { tag: "Chinese said", language: "", original: "这是一段很长的话，".repeat(12),
                  translation: "This is a rather long sentence. ".repeat(6) },
                { tag: "English said", language: "en", original: "This is a rather long sentence. ".repeat(6),
                  translation: "这是一段很长的话，".repeat(12) },
                { tag: "English, translating", language: "en", original: "Word ".repeat(60), translation: "" },
            ]
        }
        function test_own_bubble_stops_at_78_percent(data) {
            failOnWarning(/Binding loop/)
            Lang.select_language(data.language)
            const entry = createTemporaryObject(entry_component, scene, {
                mine: true, original_text: data.original, translation_text: data.translation })
            const p = parts_of(entry)
            compare(p.bubble.width, 0.78 * 600)
            compare(p.bubble.x, 600 - 0.78 * 600)
            compare(p.first.width, 0.78 * 600 - 32)
            verify(p.first.lineCount > 1)
            verify(p.second.lineCount > 1 || data.translation === "")
            compare(entry.bubble_height, 20 + p.first.height + 4 + p.second.height)
            compare(p.first.height, 25.6 * p.first.lineCount)
            // A grab shows the bubble touching the right edge and nothing left of it.
            const image = grabImage(entry)
            verify(Qt.colorEqual(image.pixel(599, 22 + 40), "#ededed"))
            verify(Qt.colorEqual(image.pixel(600 - 0.78 * 600 - 2, 22 + 40), "#ffffff"))
        }

        function test_no_time_leaves_only_the_label() {
            const entry = createTemporaryObject(entry_component, scene, { time_text: "" })
            const p = parts_of(entry)
            compare(p.before.active, false)
            compare(p.after.active, false)
            compare(p.header.width, p.speaker.implicitWidth)
        }

        function test_host_label_and_tags_are_shown_unchanged() {
            const entry = createTemporaryObject(entry_component, scene, {
                speaker_label: "会场", original_tag: "EN / JA", translation_tag: "zh" })
            const p = parts_of(entry)
            Lang.select_language("en")
            compare(p.speaker.text, "会场")
            compare(p.tag.text, "EN / JA")
            entry.mine = true
            compare(p.tag.text, "zh")
        }

        function test_language_switch_changes_built_in_texts() {
            const entry = createTemporaryObject(entry_component, scene, { mine: false })
            const p = parts_of(entry)
            Lang.select_language("en")
            compare(p.speaker.text, "Them")
            compare(p.first.text, "Translating")
            entry.mine = true
            compare(p.speaker.text, "Me")
            compare(p.second.text, "Translating")
            compare(p.first.text, "你好")
        }

        function test_colours_follow_the_scheme() {
            const entry = createTemporaryObject(entry_component, scene, { mine: true, translation_text: "Hi" })
            const p = parts_of(entry)
            Theme.dark = true
            compare(p.speaker.color, "#ececec")
            compare(p.before.item.color, "#a1a1a1")
            compare(p.first.color, "#ececec")
            compare(p.second.color, "#a1a1a1")
            compare(p.tag.color, "#a1a1a1")
            compare(p.pill.border.color, "#363636")
            compare(p.bubble.color, "#2d2d2d")
            Theme.dark = false
            compare(p.pill.border.color, "#e5e5e5")
        }

        function test_texts_are_plain_and_accessible() {
            const entry = createTemporaryObject(entry_component, scene, {
                original_text: "<b>x</b>", speaker_label: "<i>y</i>", time_text: "<u>1</u>" })
            const p = parts_of(entry)
            for (const text of [p.speaker, p.first, p.second, p.tag, p.after.item]) {
                compare(text.textFormat, Text.PlainText)
                compare(text.Accessible.role, Accessible.StaticText)
                compare(text.Accessible.name, text.text)
            }
            compare(p.second.text, "<b>x</b>")
        }

        // A screen reader reads the shown texts in order, nothing else.
        function test_nodes_are_the_shown_texts_data() {
            return [
                { tag: "theirs", mine: false, names: ["对方", "14:03:21", "正在翻译", "EN", "你好"] },
                { tag: "mine", mine: true, names: ["14:03:21", "我", "你好", "ZH", "正在翻译"] },
            ]
        }
        function test_nodes_are_the_shown_texts(data) {
            const entry = createTemporaryObject(entry_component, scene, { mine: data.mine })
            const nodes = A11yProbe.nodes(entry)
            compare(nodes.map(node => node.role_name), data.names.map(() => "StaticText"))
            compare(nodes.map(node => node.name), data.names)
            compare(A11yProbe.role(entry), 0)
        }
    }
}
