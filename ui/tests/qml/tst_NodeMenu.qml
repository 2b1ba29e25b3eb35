import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test
import "root_items.js" as RootItems

// The translation node menu on the real root, with a bridge that records
// the callbacks.
TestCase {
    name: "NodeMenu"
    width: 900
    height: 600
    visible: true
    when: windowShown

    Component {
        id: root_component
        MainRoot {
            width: 900
            height: 600
        }
    }
    Component {
        id: bridge_component
        RecordingBridge {}
    }

    property var bridge: null

    function make_root(values) {
        bridge = createTemporaryObject(bridge_component, this)
        const win = createTemporaryObject(root_component, this, { bridge: bridge, signed_in: true })
        // After the first frame, so the node chip's own report is in.
        RootItems.assign(win, values || {})
        waitForRendering(win)
        RootItems.assign(win, values || {})
        return win
    }

    function open_menu(win) {
        win.node_menu_highlight = win.node_preference
        win.node_menu_open = true
        return RootItems.child_named(RootItems.child_named(win, "content_key_scope"), "NodeMenu").item
    }

    function panel(menu) {
        return findChild(menu, "panel")
    }

    function node_list(menu) {
        return findChild(menu, "node_list")
    }

    function cleanup() {
        Theme.dark = false
        Lang.select_language("")
    }

    function test_placement_data() {
        return [
            { tag: "under the chip", size: [900, 600], anchor: Qt.rect(300, 40, 120, 32), at: [300, 76] },
            { tag: "right edge", size: [900, 600], anchor: Qt.rect(800, 40, 120, 32), at: [640, 76] },
            { tag: "bottom edge", size: [900, 600], anchor: Qt.rect(300, 560, 120, 32), at: [300, 456] },
            { tag: "zero anchor", size: [900, 600], anchor: Qt.rect(0, 0, 0, 0), at: [10, 10] },
            { tag: "narrow and low window", size: [260, 150], anchor: Qt.rect(100, 100, 40, 30), at: [10, 10] },
        ]
    }
    function test_placement(data) {
        const win = make_root({ width: data.size[0], height: data.size[1], node_anchor: data.anchor })
        const menu = open_menu(win)
        compare(panel(menu).x, data.at[0])
        compare(panel(menu).y, data.at[1])
        compare(panel(menu).width, 250)
        compare(panel(menu).height, 132)
        compare(panel(menu).radius, 12)
        compare(findChild(menu, "node_list").height, 120)
    }

    function test_rows_follow_the_language_and_marks_the_saved_choice() {
        const win = make_root({ node_preference: 2 })
        const menu = open_menu(win)
        compare(node_list(menu).row_count, 3)
        compare(node_list(menu).row_at(0).title, "自动（探测中…）")
        compare(node_list(menu).row_at(1).title, "上海")
        compare(node_list(menu).row_at(2).title, "新加坡")
        verify(node_list(menu).row_at(2).selected && node_list(menu).row_at(2).highlighted)
        win.ui_english = true
        compare(node_list(menu).row_at(0).title, "Auto · checking…")
        compare(node_list(menu).row_at(1).title, "Shanghai")
        compare(node_list(menu).row_at(2).title, "Singapore")
        compare(findChild(menu, "node_list").scroll_offset, 0)
        compare(A11yProbe.role(node_list(menu).view), Accessible.List)
    }

    function test_keys_from_the_start() {
        const win = make_root({ node_preference: 0 })
        open_menu(win)
        keyClick(Qt.Key_Up)
        compare(win.node_menu_highlight, 0)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Down)
        compare(win.node_menu_highlight, 2)
        verify(win.node_menu_open)
        compare(bridge.calls, [])
        keyClick(Qt.Key_Return)
        compare(win.node_preference, 2)
        verify(!win.node_menu_open)
        compare(bridge.calls, ["change_node_preference(2)"])
    }

    // The keys sit on the menu's scope, which is no node: the highlighted
    // row reads as focused to assistive clients, and only that one.
    function test_the_highlighted_row_reads_as_focused() {
        const win = make_root({ node_preference: 1 })
        const menu = open_menu(win)
        tryVerify(() => menu.activeFocus)
        const focused = () => [0, 1, 2].filter(row => A11yProbe.states(node_list(menu).row_at(row)).focused)
        compare(focused(), [1])
        keyClick(Qt.Key_Down)
        compare(focused(), [2])
    }

    function test_escape_closes_without_a_choice() {
        const win = make_root({ node_preference: 1 })
        open_menu(win)
        keyClick(Qt.Key_Down)
        keyClick(Qt.Key_Escape)
        verify(!win.node_menu_open)
        compare(win.node_preference, 1)
        compare(bridge.calls, [])
        verify(RootItems.child_named(win, "content_key_scope").activeFocus)
    }

    function test_pointer_choice_and_outside_click() {
        const win = make_root({ node_anchor: Qt.rect(300, 40, 120, 32) })
        let menu = open_menu(win)
        mouseClick(node_list(menu).row_at(1))
        compare(win.node_preference, 1)
        verify(!win.node_menu_open)
        compare(bridge.calls, ["change_node_preference(1)"])
        menu = open_menu(win)
        // The panel's own margin keeps the menu; outside it closes.
        mouseClick(panel(menu), 2, 2)
        verify(win.node_menu_open)
        mouseClick(menu, 100, 400)
        verify(!win.node_menu_open)
        compare(win.node_preference, 1)
    }

    function test_screenshots_data() {
        return [
            { tag: "light-zh", dark: false, english: false },
            { tag: "dark-en", dark: true, english: true },
        ]
    }
    function test_screenshots(data) {
        Theme.dark = data.dark
        const win = make_root({ ui_english: data.english, node_anchor: Qt.rect(300, 40, 120, 32), node_preference: 1 })
        open_menu(win)
        waitForRendering(win)
        grabImage(win).save("node-menu-" + data.tag + ".png")
    }
}
