import QtQuick
import QtQuick.Controls as Controls
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The meeting app setup example on the real root: the card and picture by
// window size, the window's own scroll bar only while the content
// overflows, the keys the card takes before its close button, what closes
// it, and its texts as they read here.
Item {
    id: scene
    width: 1920
    height: 1080

    TestCase {
        name: "MeetingAppExample"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                width: 1920
                height: 1080
                bridge: RecordingBridge {}
            }
        }

        property var win: null

        Polish {
            id: polish
        }

        function init() {
            failOnWarning(/.*/)
            // The first start-up keeps the example open off Windows too.
            win = createTemporaryObject(root_component, scene, { is_windows: true, startup_flag_a: true })
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function open_at(width, height) {
            win.width = width
            win.height = height
            win.meeting_app_example_open = true
            polish.settle(this, scene)
            verify(example() !== null)
        }

        function example() {
            const layer = findChild(win, "MeetingAppExample")
            return layer ? layer.item : null
        }

        function part(name) {
            polish.settle(this, scene)
            return findChild(example(), name)
        }

        function in_window(item) {
            return item.mapToItem(null, 0, 0)
        }

        function test_card_follows_the_window_data() {
            return [{ tag: "800 × 600", width: 800, height: 600, x: 24, y: 24, card_width: 752, card_height: 552 },
                    { tag: "888 × 768", width: 888, height: 768, x: 24, y: 24, card_width: 840, card_height: 720 },
                    { tag: "1920 × 1080", width: 1920, height: 1080, x: 540, y: 180, card_width: 840, card_height: 720 }]
        }
        function test_card_follows_the_window(data) {
            open_at(data.width, data.height)
            const card = part("card")
            compare(in_window(card).x, data.x)
            compare(in_window(card).y, data.y)
            compare(card.width, data.card_width)
            compare(card.height, data.card_height)
            compare(card.border.width, 1)
            const close = part("close_button")
            compare(close.mapToItem(card, 0, 0).x, data.card_width - 24 - 36)
            compare(close.mapToItem(card, 0, 0).y, 24)
            compare(part("body").mapToItem(card, 0, 0).x, 24)
            compare(part("body").width, data.card_width - 48)
            // The body reaches the card's bottom padding.
            compare(part("body").mapToItem(card, 0, 0).y + part("body").height, data.card_height - 24)
        }

        // Without the window's own bar: the cap, half the view less 40, and
        // the 50 px floor of the view.
        function test_picture_size_data() {
            return [{ tag: "wide card", width: 1920, height: 1080, windows: true, picture: 360, ratio: 494 / 376 },
                    { tag: "wide card, other", width: 1920, height: 1080, windows: false, picture: 360, ratio: 1176 / 536 },
                    { tag: "view 500", width: 596, height: 1080, windows: false, picture: 230, ratio: 1176 / 536 },
                    { tag: "120 wide", width: 120, height: 1080, windows: false, picture: 5, ratio: 1176 / 536 }]
        }
        function test_picture_size(data) {
            win.is_windows = data.windows
            open_at(data.width, data.height)
            const picture = part("picture")
            compare(picture.width, data.picture)
            fuzzyCompare(picture.height, data.picture * data.ratio, 0.01)
            compare(part("scroll_bar").item, null)
        }

        function test_wide_picture_heights() {
            open_at(1920, 1080)
            fuzzyCompare(part("picture").height, 472.98, 0.01)
            win.is_windows = false
            fuzzyCompare(part("picture").height, 789.85, 0.01)
        }

        // The window's bar stands at the body's right edge while the
        // content is taller than the view, and the picture gives it room.
        function test_scroll_bar_only_while_overflowing() {
            open_at(1920, 1080)
            compare(part("scroll_bar").item, null)
            compare(part("viewport").contentHeight, part("viewport").height)

            open_at(700, 400)
            const viewport = part("viewport")
            verify(part("content_row").height > viewport.height + 70)
            const bar = part("scroll_bar").item
            verify(bar !== null)
            compare(part("scroll_bar").x, 604 - 15)
            compare(bar.height, viewport.height)
            compare(bar.visible_size, viewport.height)
            compare(bar.maximum, viewport.contentHeight - viewport.height)
            compare(part("picture").width, (604 - 15 - 40) / 2)
            compare(findChild(example(), "toolkit_scroll_bar").policy, Controls.ScrollBar.AlwaysOff)

            // Moving the thumb scrolls the content; keys move the thumb.
            bar.scroll_to(-30)
            compare(viewport.contentY, 30)
            keyClick(Qt.Key_Down)
            compare(viewport.contentY, 70)
            compare(bar.value, -70)

            // Elsewhere the toolkit's bar shows as needed, never the window's.
            win.is_windows = false
            compare(part("scroll_bar").item, null)
            compare(findChild(example(), "toolkit_scroll_bar").policy, Controls.ScrollBar.AsNeeded)
        }

        function test_window_under_98_keeps_the_bar_at_35() {
            open_at(90, 1080)
            compare(part("body").width, 50)
            verify(part("scroll_bar").item !== null)
            compare(part("scroll_bar").x, 35)
            compare(part("picture").width, 0)
        }

        function test_scroll_keys_data() {
            return [{ tag: "Down", key: Qt.Key_Down, from: 0, to: 40 },
                    { tag: "Up at the top", key: Qt.Key_Up, from: 0, to: 0 },
                    { tag: "Up", key: Qt.Key_Up, from: 100, to: 60 },
                    { tag: "Page Down", key: Qt.Key_PageDown, from: 0, to: "page" },
                    { tag: "Page Up", key: Qt.Key_PageUp, from: 10, to: 0 },
                    { tag: "Down at the bottom", key: Qt.Key_Down, from: "bottom", to: "bottom" },
                    { tag: "Page Down near the bottom", key: Qt.Key_PageDown, from: "near bottom", to: "bottom" }]
        }
        function test_scroll_keys(data) {
            open_at(700, 400)
            const viewport = part("viewport")
            const bottom = viewport.contentHeight - viewport.height
            verify(bottom > 100)
            const offset = value => value === "bottom" ? bottom : value === "near bottom" ? bottom - 5
                : value === "page" ? Math.min(viewport.height, bottom) : value
            viewport.contentY = offset(data.from)
            keyClick(data.key)
            compare(viewport.contentY, offset(data.to))
            verify(win.meeting_app_example_open)
            verify(part("close_button").activeFocus)
        }

        function test_down_when_the_content_fits() {
            open_at(1920, 1080)
            keyClick(Qt.Key_Down)
            keyClick(Qt.Key_PageDown)
            compare(part("viewport").contentY, 0)
        }

        function test_keys_on_the_close_button_data() {
            return [{ tag: "Tab", key: Qt.Key_Tab, open: true },
                    { tag: "Shift+Tab", key: Qt.Key_Backtab, modifiers: Qt.ShiftModifier, open: true },
                    { tag: "Control+Return", key: Qt.Key_Return, modifiers: Qt.ControlModifier, open: true },
                    { tag: "Shift+Return", key: Qt.Key_Return, modifiers: Qt.ShiftModifier, open: true },
                    { tag: "a letter", key: Qt.Key_A, open: true },
                    { tag: "Escape", key: Qt.Key_Escape, open: false },
                    { tag: "Return", key: Qt.Key_Return, open: false },
                    { tag: "Space", key: Qt.Key_Space, open: false }]
        }
        function test_keys_on_the_close_button(data) {
            open_at(1280, 880)
            const close = part("close_button")
            verify(close.activeFocus)
            keyClick(data.key, data.modifiers || Qt.NoModifier)
            compare(win.meeting_app_example_open, data.open)
            if (data.open) {
                verify(close.activeFocus)
                verify(findChild(close, "focus_ring").visible)
            } else {
                compare(example(), null)
            }
            compare(win.bridge.calls.filter(call => call.startsWith("toggle")), [])
        }

        function test_what_closes_it_data() {
            return [{ tag: "click on the close button", target: "close_button", open: false },
                    { tag: "screen reader", target: "close_button", press: true, open: false },
                    { tag: "click beside the card", open: false },
                    { tag: "click on the picture", target: "picture", open: true },
                    { tag: "click on a text", target: "note_text", open: true },
                    { tag: "click on the card's margin", target: "card", x: 5, y: 5, open: true }]
        }
        function test_what_closes_it(data) {
            open_at(1280, 880)
            if (data.press)
                verify(A11yProbe.press(part(data.target)))
            else if (data.target)
                mouseClick(part(data.target), data.x, data.y)
            else
                mouseClick(win, 10, 10)
            compare(win.meeting_app_example_open, data.open)
        }

        function test_reopened_at_the_top() {
            open_at(700, 400)
            keyClick(Qt.Key_PageDown)
            verify(part("viewport").contentY > 0)
            win.meeting_app_example_open = false
            win.meeting_app_example_open = true
            compare(part("viewport").contentY, 0)
            verify(part("close_button").activeFocus)
        }

        // The cables keep their names here; what names Windows does not
        // reach the screen.
        function test_texts_by_platform_data() {
            return [
                { tag: "here, zh", windows: true, language: "",
                  intro: "按左图的两个勾选项配置：麦克风选 CABLE Output，扬声器选 Hi-Fi Cable Input。",
                  step_2: "2. 麦克风选择 CABLE Output", step_3: "3. 扬声器选择 Hi-Fi Cable Input",
                  footnote: "图中为已创建 Hi-Fi Cable 时的示例。若使用系统或应用音频捕获，会议软件的扬声器应选择实际耳机。不同软件的菜单布局可能不同。",
                  picture: "会议软件音频菜单示意图：麦克风已选 CABLE Output，扬声器已选 Hi-Fi Cable Input",
                  source: "meeting_app_example_windows.svg" },
                { tag: "here, en", windows: true, language: "en",
                  intro: "Match the two checked devices on the left: CABLE Output for the microphone and Hi-Fi Cable Input for the speaker.",
                  step_2: "2. Select CABLE Output as microphone", step_3: "3. Select Hi-Fi Cable Input as speaker",
                  footnote: "This example uses Hi-Fi Cable. For system or app audio capture, select your headphones as the meeting speaker instead. Menu layouts may vary.",
                  picture: "Drawing of a meeting audio menu: CABLE Output selected as microphone and Hi-Fi Cable Input as speaker",
                  source: "meeting_app_example_windows_en.svg" },
                { tag: "other, en", windows: false, language: "en",
                  intro: "Match the two checked items on the left: select KelvraVirtualMic for the microphone and KelvraMeetingBus for the speaker.",
                  step_2: "2. Select KelvraVirtualMic as the microphone", step_3: "3. Select KelvraMeetingBus as the speaker",
                  footnote: "This is a macOS example. Menu layouts vary between meeting apps, but the device names must match. Scroll down to see the full screenshot.",
                  picture: "macOS meeting app audio menu: KelvraVirtualMic selected as microphone and KelvraMeetingBus selected as speaker",
                  source: "meeting_app_example_other_en.svg" }
            ]
        }
        function test_texts_by_platform(data) {
            win.is_windows = data.windows
            Lang.select_language(data.language)
            open_at(1280, 880)
            compare(part("intro").text, data.intro)
            compare(part("step_2_title").text, data.step_2)
            compare(part("step_3_title").text, data.step_3)
            compare(part("footnote").text, data.footnote)
            compare(A11yProbe.name(part("picture")), data.picture)
            compare(A11yProbe.role(part("picture")), Accessible.Graphic)
            verify(String(part("picture").source).endsWith(data.source))
            compare(part("picture").status, Image.Ready)
        }

        // Every text is a static text named as shown; the close button is
        // named by what it does; the divider and the frame are no nodes.
        function test_accessible_nodes() {
            open_at(1280, 880)
            const nodes = A11yProbe.nodes(example())
            const close = nodes.filter(node => node.role_name === "Button")
            compare(close.length, 1)
            compare(close[0].name, "关闭配置示例")
            const texts = nodes.filter(node => node.role_name === "StaticText").map(node => node.name)
            compare(texts.length, 11)
            compare(texts[0], "会议软件音频配置示例")
            compare(texts[1], part("intro").text)
            compare(texts[10], part("footnote").text)
            compare(nodes.filter(node => node.role_name === "Graphic").length, 1)
            compare(A11yProbe.role(part("divider")), 0)
            Lang.select_language("en")
            compare(A11yProbe.name(part("close_button")), "Close setup example")
        }

        function test_scheme_colours() {
            open_at(1280, 880)
            const icon_color = () => findChild(part("close_button"), "icon_label_slot").item.color
            compare(icon_color(), Qt.color("#111111"))
            compare(part("scrim").color, Qt.color("#61111111"))
            Theme.dark = true
            compare(icon_color(), Qt.color("#ececec"))
            compare(part("card").color, Qt.color("#2a2a2a"))
            compare(part("card").border.color, Qt.color("#363636"))
            compare(part("scrim").color, Qt.color("#99000000"))
        }
    }
}
