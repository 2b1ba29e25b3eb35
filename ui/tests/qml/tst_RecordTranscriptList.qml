import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The opened record's transcript on a real root without the C++ bridge.
Item {
    id: scene
    width: 1000
    height: 700

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
    }

    ListModel {
        id: transcript
    }

    TestCase {
        name: "RecordTranscriptList"
        when: windowShown

        Component {
            id: root_component
            MainRoot {}
        }
        Component {
            id: list_component
            RecordTranscriptList {
                width: 1000
                height: 600
            }
        }
        Component {
            id: backdrop_component
            Rectangle {
                color: Theme.background
            }
        }

        function caption(fields) {
            return Object.assign({ original: "你好", source_code: "", target_code: "", time: "14:03:21",
                                   translation: "Hello", mine: false, venue: false }, fields || {})
        }

        function init() {
            transcript.clear()
        }

        function cleanup() {
            Lang.select_language("")
            Theme.dark = false
        }

        function make(list_properties) {
            const win = createTemporaryObject(root_component, scene)
            const properties = Object.assign({ win: win, rows: transcript }, list_properties || {})
            return { win: win, list: createTemporaryObject(list_component, scene, properties) }
        }

        function entry_at(list, index) {
            list.forceLayout()
            return findChild(list.itemAtIndex(index), "entry")
        }

        // Stored codes go through unchanged; a missing one is "EN" for the
        // original exactly when the source is English and the speech the
        // user's, or neither.
        function test_language_tags_data() {
            return [
                { tag: "English source, mine", english: true, mine: true, original: "EN", translation: "ZH" },
                { tag: "English source, theirs", english: true, mine: false, original: "ZH", translation: "EN" },
                { tag: "Chinese source, mine", english: false, mine: true, original: "ZH", translation: "EN" },
                { tag: "Chinese source, theirs", english: false, mine: false, original: "EN", translation: "ZH" },
                // Stored in lower case, shown in capitals as the live tags are.
                { tag: "stored codes", english: true, mine: true, source: "en-US", target: "ja",
                  original: "EN-US", translation: "JA" },
                { tag: "stored source only", english: false, mine: false, source: "fr",
                  original: "FR", translation: "ZH" },
                { tag: "stored target only", english: false, mine: true, target: "de",
                  original: "ZH", translation: "DE" },
            ]
        }
        function test_language_tags(data) {
            transcript.append(caption({ mine: data.mine, source_code: data.source || "", target_code: data.target || "" }))
            const made = make()
            made.win.record_source_english = data.english
            const entry = entry_at(made.list, 0)
            compare(entry.original_tag, data.original)
            compare(entry.translation_tag, data.translation)
        }

        function test_row_heights_data() {
            return [
                { tag: "single", count: 1, index: 0, extra: 32, y: 20 },
                { tag: "first", count: 3, index: 0, extra: 20, y: 20 },
                { tag: "middle", count: 3, index: 1, extra: 0, y: 0 },
                { tag: "last", count: 3, index: 2, extra: 12, y: 0 },
            ]
        }
        function test_row_heights(data) {
            for (let i = 0; i < data.count; ++i)
                transcript.append(caption({ mine: i % 2 === 1 }))
            const made = make()
            const entry = entry_at(made.list, data.index)
            compare(entry.y, data.y)
            compare(entry.height, entry.bubble_height + 46)
            compare(entry.parent.height, entry.bubble_height + 46 + data.extra)
        }

        function test_column_width_data() {
            return [
                { tag: "1000", width: 1000, column: 696, x: 152 },
                { tag: "760", width: 760, column: 696, x: 32 },
                { tag: "500", width: 500, column: 436, x: 32 },
            ]
        }
        function test_column_width(data) {
            transcript.append(caption())
            const made = make({ width: data.width })
            const entry = entry_at(made.list, 0)
            compare(entry.width, data.column)
            compare(entry.x, data.x)
        }

        function test_classic_bar_and_narrower_rows_while_overflowing() {
            transcript.append(caption())
            const made = make({ height: 300 })
            const list = made.list
            const bar = findChild(list, "classic_scroll_bar")
            made.win.is_windows = true
            compare(list.overflow, false)
            compare(bar.active, false)
            compare(entry_at(list, 0).x, 152)
            for (let i = 0; i < 10; ++i)
                transcript.append(caption({ mine: i % 2 === 0 }))
            list.forceLayout()
            compare(list.overflow, true)
            verify(bar.item !== null)
            compare(bar.item.x, 985)
            compare(bar.item.height, 300)
            compare(bar.item.maximum, list.contentHeight - 300)
            const entry = entry_at(list, 0)
            compare(entry.parent.width, 985)
            compare(entry.x, 144.5)
            // Its arrows move the list.
            mouseClick(findChild(bar.item, "down_arrow"))
            compare(list.contentY - list.originY, 40)
            // Not on Windows: full width and the toolkit's own bar.
            made.win.is_windows = false
            compare(bar.active, false)
            compare(entry.parent.width, 1000)
            compare(entry.x, 152)
        }

        function test_venue_label_follows_the_language() {
            transcript.append(caption({ venue: true }))
            transcript.append(caption({ mine: true }))
            const made = make()
            Lang.select_language("en")
            const venue = entry_at(made.list, 0)
            const own = entry_at(made.list, 1)
            compare(findChild(venue, "speaker").text, "Venue")
            compare(findChild(own, "speaker").text, "Me")
            Lang.select_language("")
            verify(entry_at(made.list, 0) === venue)
            compare(findChild(venue, "speaker").text, "会场")
            compare(findChild(own, "speaker").text, "我")
        }

        function test_missing_time_and_translation() {
            transcript.append(caption({ time: "", translation: "" }))
            const made = make()
            const entry = entry_at(made.list, 0)
            compare(findChild(entry, "time_after").active, false)
            compare(findChild(entry, "first_line").text, "正在翻译")
            compare(findChild(entry, "first_line").show_caret, true)
        }

        function test_empty_transcript_makes_no_row() {
            const made = make()
            compare(made.list.count, 0)
            compare(made.list.Accessible.role, Accessible.List)
            compare(made.list.overflow, false)
        }

        function test_grab_record() {
            transcript.append(caption({ original: "我们下周一发布新版本。", translation: "We release the new version next Monday.",
                                        mine: true, time: "09:41:05" }))
            transcript.append(caption({ original: "Does that include the offline mode?", translation: "这包括离线模式吗？",
                                        source_code: "en", target_code: "zh", time: "09:41:12" }))
            transcript.append(caption({ original: "各位好，欢迎来到会场。", translation: "", venue: true, time: "09:42:00" }))
            const made = make({ width: 760, height: 420 })
            made.list.z = 1
            for (const scheme of ["light", "dark"]) {
                for (const language of ["zh", "en"]) {
                    Theme.dark = scheme === "dark"
                    Lang.select_language(language === "en" ? "en" : "")
                    const backdrop = createTemporaryObject(backdrop_component, scene, { width: 760, height: 420 })
                    waitForRendering(made.list)
                    grabImage(made.list).save("captions-record-" + scheme + "-" + language + ".png")
                    backdrop.destroy()
                }
            }
        }

        function test_screen_reader_nodes() {
            transcript.append(caption({ venue: true }))
            const made = make()
            compare(A11yProbe.role(made.list), Accessible.List)
            made.list.forceLayout()
            const row = made.list.itemAtIndex(0)
            compare(A11yProbe.role(row), 0)
            compare(A11yProbe.nodes(row).map(node => node.name), ["会场", "14:03:21", "Hello", "EN", "你好"])
        }
    }
}
