import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

// The route languages section on the real root: the four selects by slot,
// picks going to the window's language handler while the selects keep the
// confirmed language, the window's open flags and select centres, the
// running session switching the selects off, the title column, framing and
// the scheme of the selects' lists.
Item {
    id: scene
    width: 900
    height: 600

    TestCase {
        name: "RouteLanguagesSection"
        when: windowShown

        Component {
            id: host_component
            Item {
                id: host
                anchors.fill: parent
                property alias win: root
                property alias section: route_section
                property alias sheet: sheet

                MainRoot {
                    id: root
                    anchors.fill: parent
                    bridge: RecordingBridge {}
                    input_language_rows: ["中文", "English", "日本語", "Deutsch", "Français"]
                    output_language_rows: ["中文", "English", "日本語"]
                    language_chip_rows: [1, 0, 2, 1]
                }
                Rectangle {
                    id: sheet
                    width: 760
                    height: 340
                    color: Theme.background

                    RouteLanguagesSection {
                        id: route_section
                        win: root
                        x: 28
                        y: 20
                        width: 704
                        framed: false
                    }
                }
            }
        }
        Polish {
            id: polish
        }

        property var host: null
        property var section: null
        property var win: null

        function init() {
            failOnWarning(/.*/)
            host = createTemporaryObject(host_component, scene)
            section = host.section
            win = host.win
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        function row(slot) {
            const block = findChild(section, slot < 2 ? "speak_route" : "listen_route")
            return findChild(block, slot % 2 === 0 ? "input_row" : "output_row")
        }
        function select_of(slot) {
            return findChild(row(slot), "select")
        }

        // Opens the list (highlighting the current row), moves down `steps`
        // rows and accepts.
        function pick(slot, steps) {
            const select = select_of(slot)
            select.forceActiveFocus()
            select.popup.open()
            tryCompare(select, "open", true)
            for (let i = 0; i < steps; ++i)
                keyClick(Qt.Key_Down)
            keyClick(Qt.Key_Return)
            tryCompare(select, "open", false)
        }

        function test_each_slot_asks_the_window_and_shows_only_the_confirmed_language_data() {
            return [
                { tag: "speak input", slot: 0, confirmed: 1, values: ["English", "日本語"] },
                { tag: "speak output", slot: 1, confirmed: 0, values: ["中文", "English"] },
                { tag: "listen input", slot: 2, confirmed: 2, values: ["日本語", "Deutsch"] },
                { tag: "listen output", slot: 3, confirmed: 1, values: ["English", "日本語"] },
            ]
        }
        function test_each_slot_asks_the_window_and_shows_only_the_confirmed_language(data) {
            const select = select_of(data.slot)
            compare(row(data.slot).slot, data.slot)
            compare(select.currentIndex, data.confirmed)
            compare(select.value_text, data.values[0])

            pick(data.slot, 0)
            compare(win.bridge.calls, [])

            pick(data.slot, 1)
            compare(win.bridge.calls, ["select_meeting_language(" + data.slot + ", " + (data.confirmed + 1) + ")"])
            compare(select.currentIndex, data.confirmed)
            compare(select.value_text, data.values[0])

            // The program confirms the pick by writing the rows back.
            const rows = win.language_chip_rows.slice()
            rows[data.slot] = data.confirmed + 1
            win.language_chip_rows = rows
            compare(select.value_text, data.values[1])

            // Picking the old language again asks again.
            pick(data.slot, 0)
            compare(win.bridge.calls.length, 1)
        }

        function test_a_refused_pick_keeps_the_confirmed_language() {
            // The handler refuses while a session runs; a refusal writes nothing back.
            pick(0, 2)
            compare(win.bridge.calls, ["select_meeting_language(0, 3)"])
            compare(select_of(0).value_text, "English")
        }

        function test_a_running_session_switches_every_select_off() {
            win.translation_running = true
            for (let slot = 0; slot < 4; ++slot)
                compare(select_of(slot).enabled, false, "slot " + slot)
            win.translation_running = false
            for (let slot = 0; slot < 4; ++slot)
                compare(select_of(slot).enabled, true, "slot " + slot)
        }

        function test_open_flags_are_written_whole_at_slot_plus_four() {
            const before = win.dropdown_open_flags
            select_of(2).popup.open()
            tryCompare(select_of(2), "open", true)
            const flags = win.dropdown_open_flags
            verify(flags !== before)
            compare(Array.prototype.slice.call(flags), [false, false, false, false, false, false, true, false])
            select_of(2).popup.close()
            tryCompare(select_of(2), "open", false)
            compare(Array.prototype.slice.call(win.dropdown_open_flags),
                    [false, false, false, false, false, false, false, false])
        }

        function test_select_centres_go_to_the_window_and_follow_moves() {
            const expected = slot => {
                const select = select_of(slot)
                const corner = select.mapToItem(null, 0, 0)
                return [corner.x + row(slot).width / 2, corner.y + select.height / 2]
            }
            for (let slot = 0; slot < 4; ++slot) {
                compare(win.select_anchor_x[slot], expected(slot)[0], "x " + slot)
                compare(win.select_anchor_y[slot], expected(slot)[1], "y " + slot)
            }
            const before = win.select_anchor_x
            section.x = 60
            verify(win.select_anchor_x !== before)
            section.width = 600
            for (let slot = 0; slot < 4; ++slot) {
                compare(win.select_anchor_x[slot], expected(slot)[0], "x " + slot)
                compare(win.select_anchor_y[slot], expected(slot)[1], "y " + slot)
            }
        }

        function test_title_columns_match_the_wider_title_in_either_language() {
            for (const language of ["zh", "en"]) {
                verify(Lang.select_language(language === "en" ? "en" : ""))
                const speak = findChild(findChild(section, "speak_route"), "title")
                const listen = findChild(findChild(section, "listen_route"), "title")
                const widest = Math.max(speak.implicitWidth, listen.implicitWidth)
                verify(section.route_title_width >= 52)
                compare(section.route_title_width, Math.max(52, widest))
                compare(speak.width, section.route_title_width)
                compare(listen.width, section.route_title_width)
                compare(row(0).x, row(2).x)
                compare(row(1).x, row(3).x)
                compare(speak.font.weight, Font.DemiBold)
            }
            compare(findChild(findChild(section, "speak_route"), "title").text, "I speak → They hear")
            compare(findChild(findChild(section, "listen_route"), "title").text, "They speak → I hear")
        }

        function test_narrowing_shares_the_loss_between_the_columns_only() {
            const title_width = section.route_title_width
            const wide = row(0).width
            section.width = 500
            compare(section.route_title_width, title_width)
            compare(row(0).width, row(1).width)
            compare(row(0).width, (500 - title_width - 24) / 2)
            verify(row(0).width < wide)
        }

        function test_framing_data() {
            return [
                { tag: "framed", framed: true, inset: 16, border: 1, light: "#ffffff", dark: "#2a2a2a" },
                { tag: "on the page", framed: false, inset: 0, border: 0, light: "#00000000", dark: "#00000000" },
            ]
        }
        function test_framing(data) {
            section.framed = data.framed
            polish.settle(this, section)
            const speak = findChild(section, "speak_route")
            const listen = findChild(section, "listen_route")
            const note = findChild(section, "note")
            compare(speak.mapToItem(section, 0, 0).x, data.inset)
            compare(speak.mapToItem(section, 0, 0).y, data.inset)
            compare(speak.width, 704 - 2 * data.inset)
            compare(note.width, 704 - 2 * data.inset)
            compare(listen.y, speak.height + 12)
            compare(note.y, listen.y + listen.height + 12)
            compare(section.height, note.y + note.height + 2 * data.inset)
            compare(section.border.width, data.border)
            compare(section.radius, 12)
            compare(section.color, data.light)
            Theme.dark = true
            compare(section.color, data.dark)
            if (data.framed)
                compare(section.border.color, "#363636")
        }

        function test_note_and_title_texts_follow_the_language_and_scheme() {
            const note = findChild(section, "note")
            const title = findChild(findChild(section, "speak_route"), "title")
            compare(note.text, "两条链路独立配置，互不反转。千问自动识别实际输入语言，所选输入用于链路和字幕标记。")
            compare(note.font.pixelSize, 12)
            compare(note.color, "#6b6b6b")
            compare(title.color, "#111111")
            Theme.dark = true
            compare(note.color, "#a1a1a1")
            compare(title.color, "#ececec")
            verify(Lang.select_language("en"))
            polish.settle(this, section)
            compare(note.text, "Configure both routes independently; neither reverses the other. Qwen auto-detects actual input; the selected input labels the route and captions.")
            compare(section.height, findChild(section, "note").y + note.height)
        }

        function test_an_open_list_follows_the_scheme() {
            const select = select_of(0)
            select.popup.open()
            tryCompare(select, "open", true)
            const view = select.popup.contentItem
            tryVerify(() => view.itemAtIndex(0) !== null)
            const option = view.itemAtIndex(0).contentItem
            verify(Qt.colorEqual(select.popup.background.color, "#ffffff"))
            verify(Qt.colorEqual(option.color, "#111111"))
            Theme.dark = true
            verify(Qt.colorEqual(select.popup.background.color, "#373737"))
            verify(Qt.colorEqual(select.popup.background.border.color, "#363636"))
            verify(Qt.colorEqual(option.color, "#ececec"))
            select.popup.close()
            tryCompare(select, "open", false)
        }

        function test_screen_reader_meets_four_named_combo_boxes() {
            const names = ["我说 · 输入语言", "对方听 · 译声语言", "对方说 · 输入语言", "我听 · 译声语言"]
            for (let slot = 0; slot < 4; ++slot) {
                compare(A11yProbe.role(select_of(slot)), Accessible.ComboBox)
                compare(A11yProbe.name(select_of(slot)), names[slot])
            }
            const title = findChild(findChild(section, "listen_route"), "title")
            compare(A11yProbe.role(title), Accessible.StaticText)
            compare(A11yProbe.name(title), "对方说 → 我听")
            compare(A11yProbe.nodes(section).filter(node => node.name === "Mg"
                                                    || node.name === "我说 → 对方听" && node.item !== findChild(findChild(section, "speak_route"), "title")).length, 0)
        }

        function test_the_window_drops_the_section_with_other_lists() {
            // The page's rule: the section exists while the route lists are in force.
            const loader = createTemporaryObject(loader_component, host.sheet, { root_window: win })
            compare(loader.item, null)
            win.four_chip_layout = true
            verify(loader.item)
            win.four_chip_layout = false
            compare(loader.item, null)
        }

        Component {
            id: loader_component
            Loader {
                id: route_loader
                property MainRoot root_window
                active: root_window.four_chip_layout
                sourceComponent: RouteLanguagesSection {
                    win: route_loader.root_window
                }
            }
        }

        function test_grab_in_both_schemes_and_languages() {
            for (const scheme of ["light", "dark"]) {
                Theme.dark = scheme === "dark"
                for (const language of ["zh", "en"]) {
                    verify(Lang.select_language(language === "en" ? "en" : ""))
                    let saved = false
                    host.sheet.grabToImage(result => saved = result.saveToFile(
                        "route-languages-" + scheme + "-" + language + ".png"))
                    tryVerify(() => saved)
                    // An open list lives in the window's overlay: the window's shot.
                    const select = select_of(1)
                    select.popup.open()
                    tryCompare(select, "open", true)
                    saved = false
                    scene.Window.contentItem.grabToImage(result => saved = result.saveToFile(
                        "route-languages-open-" + scheme + "-" + language + ".png"))
                    tryVerify(() => saved)
                    select.popup.close()
                    tryCompare(select, "open", false)
                }
            }
        }
    }
}
