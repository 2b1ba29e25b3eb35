import QtQuick
import QtTest
import Kelvra.Ui

// The sheet holds every block; it must build and redraw in both schemes
// and languages without a single QML warning.
Item {
    id: scene
    width: 1280
    height: 880

    TestCase {
        name: "BlockSheet"
        when: windowShown

        // The sheet on the root that it takes as `win`, as in the window.
        Component {
            id: sheet_component
            MainRoot {
                id: test_root
                anchors.fill: parent
                BlockSheet {
                    anchors.fill: parent
                    win: test_root
                }
            }
        }

        function init() {
            failOnWarning(/.*/)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function test_every_scheme_and_language_data() {
            return [{ tag: "light zh", dark: false, language: "" }, { tag: "dark zh", dark: true, language: "" },
                    { tag: "light en", dark: false, language: "en" }, { tag: "dark en", dark: true, language: "en" }]
        }
        function test_every_scheme_and_language(data) {
            const sheet = createTemporaryObject(sheet_component, scene)
            const before = grabImage(sheet)
            Theme.dark = data.dark
            verify(Lang.select_language(data.language))
            const after = grabImage(sheet)
            compare(after.width, 1280)
            if (data.dark || data.language !== "")
                verify(!after.equals(before))
            verify(Qt.colorEqual(after.pixel(1270, 870), data.dark ? "#1f1f1f" : "#fafafa"))
        }

        function find_button(item, text) {
            for (let i = 0; i < item.children.length; ++i) {
                const child = item.children[i]
                if (child.variant !== undefined && child.text === text)
                    return child
                const found = find_button(child, text)
                if (found)
                    return found
            }
            return null
        }

        // The button row was drawn at the old default height of 36.
        function test_sheet_buttons_keep_their_size() {
            const sheet = createTemporaryObject(sheet_component, scene)
            const row = find_button(sheet, "开始翻译").parent
            let buttons = 0
            for (let i = 0; i < row.children.length; ++i) {
                if (row.children[i].variant === undefined)
                    continue
                compare(row.children[i].height, 36)
                ++buttons
            }
            compare(buttons, 10)
        }
    }
}
