import QtQuick
import QtQuick.Controls as Controls
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The General page in the settings window on the real root: the two
// switches (nothing for the current option, the window's value before the
// program hears of it), running the guide again, row heights, the About
// line, the window's scroll bar, colours and what a screen reader hears.
Item {
    id: scene
    width: 1000
    height: 700

    TestCase {
        name: "GeneralSettingsPage"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }
        Component {
            id: row_component
            SettingRow {
                width: 400
                title: "Title"
                Item {
                    anchors.fill: parent
                }
            }
        }

        Polish {
            id: polish
        }

        property var win: null
        // What the window held when each call came, by call.
        property var seen: []

        function init() {
            failOnWarning(/.*/)
            scene.width = 1000
            scene.height = 700
            seen = []
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.bridge.on_invoke = (name, args) => seen.push({ name: name, args: args, english: win.ui_english,
                                                               dark: Theme.dark })
            win.signed_in = true
            win.settings_file_path = "/home/ada/.config/kelvra/settings.toml"
            win.settings_page = 2
            win.settings_open = true
            wait(0)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function page() {
            const shell = findChild(win, "SettingsWindow").item
            polish.settle(this, shell)
            return findChild(shell, "general_page_slot").item
        }

        function part(name) {
            return findChild(page(), name)
        }

        function option(switch_name, second) {
            return findChild(part(switch_name), second ? "second_option" : "first_option")
        }

        function test_current_option_does_nothing_data() {
            return [
                { tag: "Chinese", name: "language_switch", second: false },
                { tag: "Light", name: "theme_switch", second: false },
                { tag: "English while English", name: "language_switch", second: true, english: true },
                { tag: "Dark while dark", name: "theme_switch", second: true, dark: true }
            ]
        }
        function test_current_option_does_nothing(data) {
            win.ui_english = data.english === true
            Theme.dark = data.dark === true
            mouseClick(option(data.name, data.second))
            verify(A11yProbe.press(option(data.name, data.second)))
            compare(win.bridge.calls.length, 0)
            compare(win.ui_english, data.english === true)
            compare(Theme.dark, data.dark === true)
        }

        function test_language_is_set_before_the_single_call() {
            mouseClick(option("language_switch", true))
            compare(seen.length, 1)
            compare(seen[0].name, "change_interface_language")
            compare(seen[0].args, [true])
            verify(seen[0].english, "the flag was set before the call")
            verify(win.ui_english)
            verify(A11yProbe.states(option("language_switch", true)).checked)
            // And back by the screen reader's press.
            verify(A11yProbe.press(option("language_switch", false)))
            compare(seen.length, 2)
            compare(seen[1].args, [false])
            verify(!seen[1].english)
        }

        function test_theme_is_set_before_each_save() {
            mouseClick(option("theme_switch", true))
            mouseClick(option("theme_switch", false))
            mouseClick(option("theme_switch", false))
            compare(seen.map(call => call.name), ["save_dark_mode", "save_dark_mode"])
            compare(seen.map(call => call.args[0]), [true, false])
            compare(seen.map(call => call.dark), [true, false])
        }

        function test_start_closes_settings_then_opens_the_guide_data() {
            return [ { tag: "click" }, { tag: "Space" }, { tag: "Return" }, { tag: "screen reader" } ]
        }
        function test_start_closes_settings_then_opens_the_guide(data) {
            win.onboarding_step = 2
            const writes = []
            const record = name => () => writes.push(name + "=" + win[name])
            win.settings_openChanged.connect(record("settings_open"))
            win.onboarding_stepChanged.connect(record("onboarding_step"))
            win.onboarding_openChanged.connect(record("onboarding_open"))
            const button = part("start_button")
            if (data.tag === "click")
                mouseClick(button)
            else if (data.tag === "screen reader")
                verify(A11yProbe.press(button))
            else {
                button.forceActiveFocus()
                keyClick(data.tag === "Space" ? Qt.Key_Space : Qt.Key_Return)
            }
            compare(writes, ["settings_open=false", "onboarding_step=0", "onboarding_open=true"])
            compare(win.bridge.calls.length, 0, "nothing is stored")
        }

        function test_start_ignores_other_keys() {
            const button = part("start_button")
            button.forceActiveFocus()
            keyClick(Qt.Key_A)
            keyClick(Qt.Key_Down)
            verify(win.settings_open)
            verify(!win.onboarding_open)
        }

        function test_rows_without_a_note_data() {
            return [ { tag: "switch", control: 36, height: 61 }, { tag: "button", control: 30, height: 55 } ]
        }
        function test_rows_without_a_note(data) {
            const row = createTemporaryObject(row_component, scene, { control_width: 120,
                                                                      control_height: data.control })
            compare(row.height, data.height)
            compare(findChild(row, "note").visible, false)
            compare(findChild(row, "control").y, (data.height - 1 - data.control) / 2)
            compare(findChild(row, "title").width, 400 - 136)
            row.control_width = 0
            compare(findChild(row, "title").width, 400)
        }

        function test_rows_follow_their_notes_data() {
            return [
                { tag: "wide", width: 1000, english: false },
                { tag: "narrow", width: 560, english: true }
            ]
        }
        function test_rows_follow_their_notes(data) {
            scene.width = data.width
            win.ui_english = data.english
            Lang.select_language(data.english ? "en" : "")
            const general_page = page()
            for (const name of ["language_row", "theme_row", "onboarding_row"]) {
                const row = part(name)
                const note = findChild(row, "note")
                const control = name === "onboarding_row" ? 30 : 36
                verify(note.visible)
                compare(row.height, Math.max(21 + 2 + note.implicitHeight, control) + 25, name)
                compare(findChild(row, "control").y, (row.height - 1 - control) / 2, name)
                compare(findChild(row, "control").x + findChild(row, "control").width, row.width, name)
                compare(row.x, 28)
                compare(row.width, general_page.content_width - 56)
                if (data.width < 1000)
                    verify(note.lineCount > 1, name + " wraps when narrow")
            }
            // The cells stack without gaps and keep 24 below the last.
            const column = part("general_page_column")
            let y = 0
            for (let i = 0; i < column.children.length; ++i) {
                compare(column.children[i].y, y, "cell " + i)
                y += column.children[i].height
            }
            compare(column.implicitHeight, y + 24)
        }

        function test_about_line_data() {
            return [
                { tag: "path", path: "/home/ada/.config/kelvra/settings.toml", english: false,
                  text: "版本 0.1.0 · 设置文件 /home/ada/.config/kelvra/settings.toml" },
                { tag: "empty path", path: "", english: false, text: "版本 0.1.0 · 设置文件 " },
                { tag: "English", path: "/s.toml", english: true, text: "Version 0.1.0 · Settings file /s.toml" }
            ]
        }
        function test_about_line(data) {
            win.settings_file_path = data.path
            Lang.select_language(data.english ? "en" : "")
            const about = part("about_block")
            compare(about.description, data.text)
            compare(about.title, "Kelvra")
            compare(findChild(about, "divider").visible, false)
            compare(part("attribution_block").description, "https://db-ip.com · CC BY 4.0")
        }

        function test_scroll_bar_data() {
            return [
                { tag: "Windows, overflowing", windows: true, height: 480, bar: true },
                { tag: "Windows, fitting", windows: true, height: 800, bar: false },
                { tag: "elsewhere, overflowing", windows: false, height: 480, bar: false }
            ]
        }
        function test_scroll_bar(data) {
            win.is_windows = data.windows
            scene.height = data.height
            wait(0)
            const general_page = page()
            const overflowing = general_page.content_height > general_page.height
            compare(overflowing, data.height < 700)
            compare(general_page.scroll_bar_shown, overflowing)
            const bar = part("general_page_scroll_bar")
            compare(bar.active, data.bar)
            compare(general_page.content_width, general_page.width - (data.windows && overflowing ? 15 : 0))
            compare(part("general_page_toolkit_bar").policy,
                    data.windows ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded)
            if (!data.bar)
                return
            compare(bar.x, general_page.width - 15)
            compare(bar.height, general_page.height)
            compare(bar.item.maximum, part("general_page_column").implicitHeight - general_page.height)
            bar.item.scroll_to(-30)
            compare(findChild(general_page, "general_page_viewport").contentY, 30)
            findChild(general_page, "general_page_viewport").contentY = 5
            compare(bar.item.value, -5)
            // Room again: bar and narrowing go.
            scene.height = 800
            polish.settle(this, general_page)
            compare(bar.active, false)
            compare(general_page.content_width, general_page.width)
        }

        function test_overflowing_from_creation() {
            win.is_windows = true
            scene.height = 480
            win.settings_page = 0
            wait(0)
            win.settings_page = 2
            // Before any layout pass: the first rows already leave the bar its room.
            const shell = findChild(win, "SettingsWindow").item
            const general_page = findChild(shell, "general_page_slot").item
            verify(general_page.scroll_bar_space)
            compare(general_page.content_width, general_page.width - 15)
            verify(findChild(general_page, "general_page_scroll_bar").active)
        }

        function test_narrow_page_is_laid_out_at_50() {
            const general_page = page()
            general_page.width = 20
            compare(general_page.page_width, 50)
            compare(general_page.content_width, 50)
        }

        function test_colours_data() {
            return [
                { tag: "light", dark: false, title: "#111111", note: "#6b6b6b", divider: "#e5e5e5", start: "#ffffff" },
                { tag: "dark", dark: true, title: "#ececec", note: "#a1a1a1", divider: "#363636", start: "#2a2a2a" }
            ]
        }
        function test_colours(data) {
            Theme.dark = data.dark
            const row = part("onboarding_row")
            compare(findChild(row, "title").color, data.title)
            compare(findChild(row, "note").color, data.note)
            compare(findChild(row, "divider").color, data.divider)
            compare(part("start_button").fill_color, data.start)
            compare(findChild(part("start_button"), "body").border.color, data.divider)
        }

        function test_screen_reader_data() {
            return [
                { tag: "Chinese", lang: "", english: false, dark: false,
                  names: ["外观", "界面语言", "只改变界面文字，不影响翻译语言", "简体中文", "English", "主题",
                          "字幕区在深色下更适合长时间会议", "浅色", "深色", "引导", "重新运行首次启动引导",
                          "重新检查权限、音频组件和会议设备", "开始", "IP Geolocation by DB-IP",
                          "https://db-ip.com · CC BY 4.0", "关于", "Kelvra"] },
                { tag: "English", lang: "en", english: true, dark: true,
                  names: ["Appearance", "Interface language", "Changes interface text only, not translation languages",
                          "简体中文", "English", "Theme", "Dark mode is easier on the eyes in long meetings", "Light",
                          "Dark", "Onboarding", "Run onboarding again",
                          "Review permissions, audio components and meeting devices", "Start",
                          "IP Geolocation by DB-IP", "https://db-ip.com · CC BY 4.0", "About", "Kelvra"] }
            ]
        }
        function test_screen_reader(data) {
            Lang.select_language(data.lang)
            win.ui_english = data.english
            Theme.dark = data.dark
            const nodes = A11yProbe.nodes(page())
            const names = nodes.map(node => node.name)
            // The About line ends with the path; the rest in page order.
            compare(names.slice(0, data.names.length), data.names)
            compare(names.length, data.names.length + 1)
            verify(names.indexOf("Mg") < 0)
            const radios = nodes.filter(node => node.role_name === "RadioButton")
            compare(radios.map(node => node.states.checked === true), [!data.english, data.english, !data.dark, data.dark])
            const start = nodes.filter(node => node.role_name === "Button")
            compare(start.length, 1)
            compare(start[0].states.disabled === true, false)
            // Changed elsewhere: the checked marks follow.
            win.ui_english = !data.english
            Theme.dark = !data.dark
            verify(A11yProbe.states(option("language_switch", !data.english)).checked)
            verify(A11yProbe.states(option("theme_switch", !data.dark)).checked)
        }
    }
}
