import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The records page with nothing stored: the centred column, the button that
// opens meeting translation, its keys and colours.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "HistoryEmptyState"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                active_page: 1
                bridge: PageRecordingBridge {}
            }
        }
        Component {
            id: metrics_component
            TextMetrics {
                font.pixelSize: 14
                font.weight: Font.Medium
            }
        }

        property var win: null

        Polish {
            id: polish
        }

        // Lets the layouts place everything.
        function settle() {
            polish.settle(this, scene)
        }

        function init() {
            failOnWarning(/.*/)
            scene.width = 1280
            win = createTemporaryObject(root_component, scene)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function state() {
            const view = findChild(win, "MainView").item
            return view ? findChild(view, "history_empty_slot").item : null
        }

        function part(name) {
            settle()
            return findChild(state(), name)
        }

        function test_column_and_button_are_centred_data() {
            return [{ tag: "wide zh", page_width: 1028, language: "", column: 360 },
                    { tag: "W 1000", page_width: 1000, language: "", column: 360 },
                    { tag: "W 300", page_width: 300, language: "", column: 236 },
                    { tag: "W 380 en", page_width: 380, language: "en", column: 316 },
                    { tag: "W 380 zh", page_width: 380, language: "", column: 316 }]
        }
        function test_column_and_button_are_centred(data) {
            Lang.select_language(data.language)
            scene.width = 252 + data.page_width
            settle()
            compare(state().width, data.page_width)
            const column = part("empty_state_column")
            compare(column.width, data.column)
            compare(column.x, (data.page_width - data.column) / 2)
            compare(column.y, 96)
            compare(part("illustration_row").height, 40)
            compare(part("clock_glyph").x + part("clock_glyph").width / 2, data.column / 2)
            const title = part("empty_state_title")
            compare(title.height, 19.2)
            compare(title.mapToItem(column, 0, 0).y, 40)
            const description = part("empty_state_description")
            compare(description.mapToItem(column, 0, 0).y, 40 + 19.2 + 8)
            compare(description.width, data.column)
            const button = part("start_meeting_button")
            const metrics = createTemporaryObject(metrics_component, scene, { text: button.text })
            compare(button.width, metrics.advanceWidth + 60)
            compare(button.height, 39)
            compare(button.x + button.width / 2, data.column / 2)
            compare(button.mapToItem(column, 0, 0).y, 40 + 19.2 + 8 + description.height + 16)
        }

        function test_narrow_column_wraps_the_description_onto_more_lines() {
            const wide_lines = part("empty_state_description").lineCount
            scene.width = 252 + 200
            verify(part("empty_state_description").lineCount > wide_lines)
            compare(part("empty_state_title").height, 19.2)
        }

        function test_texts_follow_the_language() {
            compare(part("empty_state_title").text, "还没有会话记录")
            compare(part("start_meeting_button").text, "开始会议翻译")
            const zh_width = part("start_meeting_button").width
            Lang.select_language("en")
            compare(part("empty_state_title").text, "No sessions yet")
            compare(part("empty_state_description").text,
                    "Captions are saved after each meeting translation session. Search and export them here.")
            compare(A11yProbe.name(part("start_meeting_button")), "Start meeting translation")
            verify(part("start_meeting_button").width !== zh_width)
        }

        function test_button_opens_meeting_translation_data() {
            return [{ tag: "click", how: "click" }, { tag: "space", how: "space" }, { tag: "return", how: "return" },
                    { tag: "screen reader", how: "press" }]
        }
        function test_button_opens_meeting_translation(data) {
            const button = part("start_meeting_button")
            if (data.how === "click") {
                mouseClick(button)
            } else if (data.how === "press") {
                verify(A11yProbe.press(button))
            } else {
                button.forceActiveFocus()
                verify(findChild(button, "focus_ring").visible)
                keyClick(Qt.Key_A)
                compare(win.active_page, 1)
                keyClick(data.how === "space" ? Qt.Key_Space : Qt.Key_Return)
            }
            compare(win.active_page, 0)
            compare(state(), null)
            // The page change is the controller's only news, once the root reacts to it.
            tryVerify(() => win.bridge.calls_of("main_page_changed").length === 1)
            compare(win.bridge.calls_of("main_page_changed")[0].args[0], 0)
            compare(win.bridge.calls.length, 1)
        }

        function test_colours_follow_the_scheme_data() {
            return [{ tag: "light", dark: false, background: "#fafafa", title: "#111111", muted: "#6b6b6b",
                      button: "#ffffff", hover: "#f4f4f4", border: "#e5e5e5" },
                    { tag: "dark", dark: true, background: "#1f1f1f", title: "#ececec", muted: "#a1a1a1",
                      button: "#2a2a2a", hover: "#313131", border: "#363636" }]
        }
        function test_colours_follow_the_scheme(data) {
            Theme.dark = data.dark
            settle()
            verify(Qt.colorEqual(state().color, data.background))
            verify(Qt.colorEqual(part("empty_state_title").color, data.title))
            verify(Qt.colorEqual(part("empty_state_description").color, data.muted))
            verify(Qt.colorEqual(part("clock_glyph").stroke_color, data.muted))
            const button = part("start_meeting_button")
            mouseMove(state(), 5, 5)
            settle()
            // Grabs cover the scene from its origin.
            const corner = button.mapToItem(scene, 0, 0)
            let image = grabImage(scene)
            verify(Qt.colorEqual(image.pixel(corner.x + 6, corner.y + 6), data.button))
            verify(Qt.colorEqual(findChild(button, "body").border.color, data.border))
            verify(Qt.colorEqual(image.pixel(260, 60), data.background))
            // Hovering changes the fill alone.
            mouseMove(button, 6, 6)
            image = grabImage(scene)
            verify(Qt.colorEqual(image.pixel(corner.x + 6, corner.y + 6), data.hover))
            verify(Qt.colorEqual(findChild(button, "body").border.color, data.border))
        }
    }
}
