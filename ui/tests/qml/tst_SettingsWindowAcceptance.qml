import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The settings panel against its layout and accessibility: the card and
// navigation cells at two window sizes, the page and header button by
// page (outside 0..4 too), one account page for both account entries,
// the nodes a screen reader meets in both languages, and Tab wrapping
// through a page with a header button.
Item {
    id: scene
    width: 1000
    height: 800

    TestCase {
        name: "SettingsWindowAcceptance"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                anchors.fill: parent
                bridge: PageRecordingBridge {}
            }
        }

        Polish {
            id: polish
        }

        property var win: null

        function init() {
            failOnWarning(/.*/)
            scene.width = 1000
            scene.height = 800
            win = createTemporaryObject(root_component, scene)
            win.bridge.win = win
            win.settings_page = 2
            win.settings_open = true
            wait(0)
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function shell() {
            const item = findChild(win, "SettingsWindow").item
            polish.settle(this, item)
            return item
        }

        function part(name) {
            return findChild(shell(), name)
        }

        function test_card_and_cells_data() {
            return [
                { tag: "1000x800", w: 1000, h: 800, card: [110, 110, 780, 580] },
                { tag: "800x600", w: 800, h: 600, card: [40, 35, 720, 530] }
            ]
        }
        function test_card_and_cells(data) {
            scene.width = data.w
            scene.height = data.h
            const panel = part("panel")
            compare([panel.x, panel.y, panel.width, panel.height], data.card)
            const ch = data.card[3]
            const cells = [part("close_button").parent, part("nav_entry_0"), part("nav_entry_1"),
                           part("nav_entry_2"), part("separator"), part("nav_entry_3"), part("nav_entry_4"),
                           part("sidebar_filler")]
            const sidebar = part("navigation_column")
            compare(cells.map(cell => cell.mapToItem(sidebar, 0, 0).y), [16, 66, 104, 142, 180, 194, 232, 270])
            compare(cells.map(cell => cell.height), [48, 36, 36, 36, 12, 36, 36, ch - 288])
            for (const cell of cells)
                compare([cell.mapToItem(sidebar, 0, 0).x, cell.width], [8, 184])
            const close = part("close_button")
            compare([close.x, close.y, close.width, close.height], [4, 0, 36, 36])
            // The close glyph alone, centred: no text, no padding.
            compare(findChild(close, "icon_box").x, 9)
            verify(!findChild(close, "text_part").active)
            const content = part("content_column")
            compare([content.x, content.width, content.height], [200, data.card[2] - 202, ch - 2])
            const page_area = part("page_area")
            compare([page_area.y, page_area.width, page_area.height], [56, content.width, ch - 2 - 56])
            const page = part("general_page_slot").item
            compare([page.x, page.y, page.width, page.height], [0, 0, page_area.width, page_area.height])
            const row = part("header_row")
            compare([row.x, row.y, row.width, row.height], [28, 20, content.width - 56, 24])
            compare(part("title").width, row.width, "no header button on the General page")
        }

        function test_pages_outside_the_entries_data() {
            return [
                { tag: "-1", page: -1, refresh: false },
                { tag: "5", page: 5, refresh: true }
            ]
        }
        function test_pages_outside_the_entries(data) {
            win.settings_page = data.page
            for (const name of ["service_page_slot", "audio_devices_page_slot", "account_page_slot",
                                "general_page_slot"])
                verify(!part(name).item, name)
            compare(!!part("settings_refresh_slot").item, data.refresh)
            verify(!part("refresh_devices_slot").item)
            compare(part("title").text, "")
            compare(part("header_area").height, 56)
            for (let i = 0; i < 5; ++i)
                verify(!part("nav_entry_" + i).selected)
        }

        function test_account_entries_share_one_page() {
            win.signed_in = true
            mouseClick(part("nav_entry_3"))
            const page = part("account_page_slot").item
            const button = part("settings_refresh_slot").item
            verify(page.objectName === "AccountSettingsPage")
            mouseClick(part("nav_entry_4"))
            compare(part("account_page_slot").item, page)
            compare(part("settings_refresh_slot").item, button)
            verify(page.usage_view)
            // The selected entry again: the page stays, the program syncs again.
            mouseClick(part("nav_entry_4"))
            compare(part("account_page_slot").item, page)
            compare(win.bridge.calls_of("sync_account").length, 3)
        }

        function test_screen_reader_data() {
            return [
                { tag: "Chinese", lang: "", close: "关闭设置",
                  entries: ["翻译服务", "音频设备", "通用", "账号", "API 用量"] },
                { tag: "English", lang: "en", close: "Close settings",
                  entries: ["Translation", "Audio devices", "General", "Account", "API usage"] }
            ]
        }
        function test_screen_reader(data) {
            Lang.select_language(data.lang)
            const close = part("close_button")
            compare(A11yProbe.role_name(close), "Button")
            compare(A11yProbe.name(close), data.close)
            compare(A11yProbe.states(close).disabled === true, false)
            verify(A11yProbe.actions(close).length > 0)
            for (let i = 0; i < 5; ++i) {
                const entry = part("nav_entry_" + i)
                compare(A11yProbe.role_name(entry), "Button")
                compare(A11yProbe.name(entry), data.entries[i])
                verify(A11yProbe.press(entry))
                compare(win.settings_page, i)
                compare(A11yProbe.name(part("title")), data.entries[i])
            }
            compare(A11yProbe.role_name(part("title")), "StaticText")
            // Nothing else of the shell itself is a node: the nodes outside
            // the page area are the close button, the entries and the title
            // and the header button.
            const outside = A11yProbe.nodes(shell()).filter(node => !inside(node.item, part("page_area")))
            compare(outside.map(node => node.name), [data.close].concat(data.entries)
                    .concat([data.entries[4], data.lang === "en" ? "Refresh" : "刷新"]))
            verify(A11yProbe.press(close))
            verify(!win.settings_open)
        }

        function test_tab_wraps_through_a_page_with_a_header_button() {
            win.signed_in = true
            win.settings_page = 4
            const button = part("settings_refresh_slot").item
            part("nav_entry_4").forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(button.activeFocus, "the header button follows the entries")
            // On to the page's last control, then around to the close button.
            let last = null
            let presses = 0
            while (!part("close_button").activeFocus && presses < 60) {
                if (inside(scene.Window.activeFocusItem, part("page_area")))
                    last = scene.Window.activeFocusItem
                keyClick(Qt.Key_Tab)
                ++presses
            }
            verify(part("close_button").activeFocus)
            verify(last !== null, "the page had controls")
            // One Shift+Tab back from the close button: the page's last
            // control, with no stop between them.
            keyClick(Qt.Key_Backtab, Qt.ShiftModifier)
            compare(scene.Window.activeFocusItem, last)
        }

        function test_the_bar_comes_one_pixel_past_the_page_data() {
            return [
                { tag: "general", page: 2, slot: "general_page_slot", signed_in: true },
                // 188 high: content exactly as tall as the page, then 1 past it.
                { tag: "account", page: 3, slot: "account_page_slot", signed_in: false }
            ]
        }
        function test_the_bar_comes_one_pixel_past_the_page(data) {
            win.is_windows = true
            win.signed_in = data.signed_in
            win.settings_page = data.page
            wait(0)
            let page = part(data.slot).item
            // The page is the panel less its 2 px outline and the 56 px header;
            // the layouts round it to whole pixels.
            scene.height = Math.ceil(page.column_height) + 70 + 58
            page = part(data.slot).item
            compare(page.height, Math.ceil(page.column_height))
            verify(!page.scroll_bar_shown)
            verify(!page.scroll_bar_space)
            verify(!findChild(page, page.objectName === "GeneralSettingsPage" ? "general_page_scroll_bar"
                                                                               : "account_page_scroll_bar").active)
            compare(page.content_width, page.width)
            scene.height -= 1
            page = part(data.slot).item
            verify(page.scroll_bar_shown)
            verify(page.scroll_bar_space)
            const bar = findChild(page, page.objectName === "GeneralSettingsPage" ? "general_page_scroll_bar"
                                                                                   : "account_page_scroll_bar")
            verify(bar.active)
            compare(bar.item.maximum, page.column_height - page.height)
            verify(bar.item.maximum > 0 && bar.item.maximum <= 1)
            compare(page.content_width, page.width - 15)
        }

        function inside(item, container) {
            for (let at = item; at; at = at.parent) {
                if (at === container)
                    return true
            }
            return false
        }
    }
}
