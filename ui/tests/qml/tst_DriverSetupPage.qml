import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test
import "../../qml/pages/guide/guide_focus.js" as GuideFocus

// The Hi-Fi Cable guide's frame on the real root: the card, the phases and
// their tabs, the notices, the scroll bar, the footer, the keys and what a
// screen reader meets. Callbacks are recorded by a stub bridge.
TestCase {
    id: test
    name: "DriverSetupPage"
    width: 1000
    height: 800
    visible: true
    when: windowShown

    Component {
        id: root_component
        MainRoot {}
    }
    Component {
        id: bridge_component
        RecordingBridge {}
    }

    property var bridge: null

    function make_root(values, size) {
        bridge = createTemporaryObject(bridge_component, test)
        const start = Object.assign({ bridge: bridge, width: size ? size[0] : 1000, height: size ? size[1] : 800 },
                                    values || {})
        return createTemporaryObject(root_component, test, start)
    }

    function open_guide(values, size) {
        const win = make_root(Object.assign({ is_windows: true, audio_setup_open: true }, values || {}), size)
        Platform.is_windows = true
        return win
    }

    function child_named(item, name) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                return child
            const found = child_named(child, name)
            if (found)
                return found
        }
        return null
    }

    function all_named(item, name, found) {
        found = found || []
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name)
                found.push(child)
            all_named(child, name, found)
        }
        return found
    }

    function page_of(win) {
        return child_named(child_named(win, "content_key_scope"), "DriverSetupPage").item
    }

    function part(win, name) {
        return child_named(page_of(win), name)
    }

    function content_has_keys(win) {
        return child_named(win, "content_key_scope").activeFocus
    }

    function notice_text(win, name) {
        const notice = part(win, name)
        return notice.active ? notice.item.text : null
    }

    function cleanup() {
        Theme.dark = false
        Platform.is_windows = false
    }

    // Frame.

    function test_card_size_data() {
        return [
            { tag: "small window", size: [300, 200], card: [24, 24, 252, 152] },
            { tag: "large window", size: [2000, 1200], card: [550, 240, 900, 720] },
            { tag: "wide and short", size: [1200, 900], card: [150, 90, 900, 720] }
        ]
    }

    function test_card_size(data) {
        const win = open_guide({}, data.size)
        const card = part(win, "card")
        compare([card.x, card.y, card.width, card.height], data.card)
        compare(page_of(win).panel_width, data.card[2])
    }

    function test_notices_are_capped_with_the_card() {
        const win = open_guide({ audio_setup_message: "x" }, [2000, 1200])
        compare(part(win, "setup_error_notice").item.width, 852)
    }

    function test_the_scrim_swallows_the_pointer() {
        const win = open_guide()
        mouseClick(win, 5, 5)
        verify(win.audio_setup_open)
        compare(bridge.calls, [])
        compare(win.childAt(5, 5), child_named(win, "content_key_scope"))
    }

    function test_leaving_data() {
        return [
            { tag: "close button", leave: win => mouseClick(part(win, "guide_close_button")), confirms: true },
            { tag: "Escape", leave: win => keyClick(Qt.Key_Escape), confirms: true },
            { tag: "Skip for now", leave: win => mouseClick(part(win, "skip_button")), confirms: true },
            { tag: "Done", leave: win => mouseClick(part(win, "primary_button")), confirms: false,
              state: { audio_setup_phase: 1 } }
        ]
    }

    function test_leaving(data) {
        const win = open_guide(data.state)
        data.leave(win)
        verify(!win.audio_setup_open)
        // The closing reaches the program too, once its reaction ran.
        tryVerify(() => bridge.calls.includes("audio_setup_shown(false)"))
        compare(bridge.calls, data.confirms ? ["confirm_audio_setup()", "audio_setup_shown(false)"]
                                            : ["audio_setup_shown(false)"])
        verify(content_has_keys(win))
    }

    function test_footer_widths_data() {
        return [
            { tag: "install phase", phase: 1, skip: 177, back: [298, 90], primary: 400 },
            { tag: "first phase", phase: 0, skip: 222, back: [388, 0], primary: 400 }
        ]
    }

    // The card is 548 wide, so the footer row is 500.
    function test_footer_widths(data) {
        const win = open_guide({ audio_setup_phase: data.phase }, [596, 700])
        compare(part(win, "skip_button").width, data.skip)
        const back = part(win, "back_button")
        compare([back.x, back.width], data.back)
        compare(back.visible, data.phase === 1)
        compare(part(win, "primary_button").x, data.primary)
        compare(part(win, "primary_button").width, 100)
    }

    // Phases.

    function test_phase_at_opening_data() {
        return [
            { tag: "cable missing", phase: 0, primary: "Next", variants: ["primary", "ghost"] },
            { tag: "cable present", phase: 1, primary: "Done", variants: ["ghost", "primary"] }
        ]
    }

    function test_phase_at_opening(data) {
        const win = open_guide({ audio_setup_phase: data.phase, ui_english: true })
        compare(page_of(win).phase, data.phase)
        compare(all_named(page_of(win), "install_step_tab").map(tab => tab.variant), data.variants)
        compare(part(win, "primary_button").text, data.primary)
        verify(part(win, "primary_button").activeFocus)
    }

    function test_phase_follows_the_window_both_ways() {
        const win = open_guide()
        const page = page_of(win)
        mouseClick(part(win, "primary_button"))
        compare(win.audio_setup_phase, 1)
        mouseClick(part(win, "back_button"))
        compare(win.audio_setup_phase, 0)
        all_named(page, "install_step_tab")[1].clicked()
        compare(win.audio_setup_phase, 1)
        win.audio_setup_phase = 0
        compare(page.phase, 0)
        compare(page.selected_install_tab, 0)
    }

    function test_a_phase_beyond_the_last_is_the_last() {
        const win = open_guide()
        part(win, "skip_button").forceActiveFocus()
        win.audio_setup_phase = 5
        compare(page_of(win).phase, 1)
        compare(win.audio_setup_phase, 1)
        verify(part(win, "primary_button").activeFocus)
    }

    function test_a_negative_phase_shows_the_install_flow() {
        const win = open_guide({ audio_setup_phase: -1, ui_english: true })
        compare(part(win, "primary_button").text, "Done")
        verify(part(win, "hifi_route_note").active)
        verify(!part(win, "back_button").visible)
    }

    // The keys open on the main button ("Skip for now" while it is off);
    // Tab goes round the controls in reading order, each once, Shift+Tab
    // the other way.
    function test_focus_stops_data() {
        const tabs = ["guide_close_button", "install_step_tab", "install_step_tab"]
        return [
            { tag: "first phase", state: {}, first: "primary_button",
              stops: tabs.concat(["action_button", "skip_button", "primary_button"]) },
            { tag: "install phase", state: { audio_setup_phase: 1 }, first: "primary_button",
              stops: tabs.concat(["action_button", "skip_button", "back_button", "primary_button"]) },
            { tag: "install phase with a message", state: { audio_setup_phase: 1, audio_setup_message: "failed" },
              first: "primary_button",
              stops: tabs.concat(["action_button", "sound_settings_button", "skip_button", "back_button",
                                  "primary_button"]) },
            { tag: "busy", state: { translation_running: true }, first: "skip_button",
              stops: tabs.concat(["action_button", "skip_button"]) },
        ]
    }

    function test_focus_stops(data) {
        const win = open_guide(data.state)
        const focused = () => win.Window.activeFocusItem
        const name = item => item ? item.objectName : "none"
        compare(name(focused()), data.first)
        const forward = []
        for (let press = 0; press < data.stops.length; ++press) {
            keyClick(Qt.Key_Tab)
            forward.push(focused())
        }
        const start = data.stops.indexOf(data.first) + 1
        const expected = data.stops.slice(start).concat(data.stops.slice(0, start))
        compare(forward.map(name).join(" "), expected.join(" "))
        compare(forward[forward.length - 1], part(win, data.first), "round in " + data.stops.length + " Tabs")
        compare(new Set(forward).size, forward.length, "each stop once")
        const backward = []
        for (let press = 0; press < data.stops.length; ++press) {
            keyClick(Qt.Key_Tab, Qt.ShiftModifier)
            backward.push(focused())
        }
        const back_again = forward.slice(0, -1).reverse().concat([forward[forward.length - 1]])
        compare(backward.map(name).join(" "), back_again.map(name).join(" "))
    }

    function test_the_focus_returns_to_stop_0_on_request() {
        const win = open_guide()
        keyClick(Qt.Key_Tab)
        verify(!part(win, "primary_button").activeFocus)
        win.audio_setup_focus_request = win.audio_setup_focus_request + 1
        verify(part(win, "primary_button").activeFocus)
        keyClick(Qt.Key_Tab)
        win.audio_setup_open_count = win.audio_setup_open_count + 1
        verify(part(win, "primary_button").activeFocus)
    }

    function test_next_stop_data() {
        return [
            { tag: "forward", stop: 1, count: 4, back: false, target: 2 },
            { tag: "wraps forward", stop: 3, count: 4, back: false, target: 0 },
            { tag: "wraps back", stop: 0, count: 4, back: true, target: 3 },
            { tag: "back of five", stop: 2, count: 5, back: true, target: 1 },
            { tag: "from a stop past the count", stop: 9, count: 4, back: false, target: 2 },
            { tag: "negative remainder", stop: -3, count: 4, back: false, target: 2 },
            { tag: "no stops stays", stop: 2, count: 0, back: false, target: 2 }
        ]
    }

    function test_next_stop(data) {
        compare(GuideFocus.next_stop(data.stop, data.count, data.back), data.target)
    }

    function test_busy_keeps_next_and_done_off() {
        const win = open_guide({ audio_preparing: true })
        const primary = part(win, "primary_button")
        verify(!primary.enabled)
        compare(primary.opacity, 0.45)
        verify(part(win, "skip_button").activeFocus)
        mouseClick(primary)
        compare(page_of(win).phase, 0)
        win.audio_preparing = false
        mouseClick(primary)
        compare(page_of(win).phase, 1)
    }

    function test_control_and_meta_return_stop_at_the_card_data() {
        return [
            { tag: "Control", modifiers: Qt.ControlModifier, swallowed: true },
            { tag: "Meta", modifiers: Qt.MetaModifier, swallowed: true },
            { tag: "plain", modifiers: Qt.NoModifier, swallowed: false }
        ]
    }

    // Return on the focused Next moves on unless the card took it.
    function test_control_and_meta_return_stop_at_the_card(data) {
        const win = open_guide()
        keyClick(Qt.Key_Return, data.modifiers)
        compare(page_of(win).phase, data.swallowed ? 0 : 1)
        verify(win.audio_setup_open)
    }

    // Tabs.

    function test_tabs() {
        const win = open_guide({ ui_english: false }, [400, 700])
        const page = page_of(win)
        let tabs = all_named(page, "install_step_tab")
        compare(tabs.length, 2)
        compare(tabs[0].width, tabs[1].width)
        compare(tabs[0].width, (page.content_width - 8) / 2)
        compare(tabs[1].x - tabs[0].x, tabs[0].width + 8)
        compare(tabs.map(tab => tab.height), [30, 30])
        compare(tabs.map(tab => tab.label_font_size), [13, 13])
        tabs[1].clicked()
        compare(tabs.map(tab => tab.variant), ["ghost", "primary"])
        win.ui_english = true
        tabs = all_named(page, "install_step_tab")
        compare(tabs.map(tab => tab.variant), ["ghost", "primary"])
        compare(tabs.map(tab => tab.text), page.install_step_labels)
        for (const tab of tabs)
            compare(child_named(tab, "icon_label_slot").item, null)
    }

    function test_tabs_keep_their_minimum_width() {
        const win = open_guide({}, [150, 700])
        const tabs = all_named(page_of(win), "install_step_tab")
        compare(tabs.map(tab => tab.width), [64, 64])
    }

    // Notices.

    function test_error_notice() {
        const win = open_guide()
        compare(notice_text(win, "setup_error_notice"), null)
        win.audio_setup_message = " "
        compare(notice_text(win, "setup_error_notice"), " ")
        compare(part(win, "setup_error_notice").item.color, Theme.danger)
        win.audio_setup_message = ""
        compare(notice_text(win, "setup_error_notice"), null)
    }

    function test_notices_push_the_body_down() {
        const win = open_guide({ audio_setup_phase: 1 })
        const body = part(win, "content_viewport").parent
        const body_y = body.y
        win.audio_setup_message = "m"
        win.cable_check_detail = "d"
        const error = part(win, "setup_error_notice")
        const status = part(win, "detection_status_notice")
        error.parent.forceLayout()
        verify(error.y > 0)
        compare(status.y, error.y + error.height + 12)
        compare(body.y, body_y + error.height + status.height + 24)
    }

    function test_error_notice_takes_the_wording_here() {
        const win = open_guide({ audio_setup_message: "请在 Windows 设置中允许桌面应用访问麦克风" })
        compare(notice_text(win, "setup_error_notice"), "无法打开声音设置；请安装 pavucontrol")
    }

    function test_detection_status_sources_in_order() {
        const win = open_guide({ audio_setup_phase: 1, ui_english: true, device_detection_result: "found",
                                 cable_check_detail: "detail", devices_refreshing: true })
        compare(notice_text(win, "detection_status_notice"), "Detecting installed devices…")
        win.ui_english = false
        compare(notice_text(win, "detection_status_notice"), "正在检测已安装设备…")
        win.devices_refreshing = false
        compare(notice_text(win, "detection_status_notice"), "found")
        win.device_detection_pending = true
        compare(notice_text(win, "detection_status_notice"), "正在检测已安装设备…")
        win.device_detection_pending = false
        win.device_detection_result = ""
        compare(notice_text(win, "detection_status_notice"), "detail")
        win.cable_check_detail = ""
        compare(notice_text(win, "detection_status_notice"), null)
        win.cable_check_detail = "detail"
        win.audio_setup_phase = 0
        compare(notice_text(win, "detection_status_notice"), null)
    }

    function test_notices_recolour_in_place() {
        const win = open_guide({ audio_setup_phase: 1, audio_setup_message: "m", cable_check_detail: "d" })
        const error = part(win, "setup_error_notice").item
        const status = part(win, "detection_status_notice").item
        const note = part(win, "hifi_route_note").item
        compare(status.color, Theme.text_muted)
        win.hifi_cable_ready = true
        compare(part(win, "detection_status_notice").item, status)
        compare(status.color, Qt.color("#17a34a"))
        Theme.dark = true
        compare(part(win, "setup_error_notice").item, error)
        compare(part(win, "detection_status_notice").item, status)
        compare(part(win, "hifi_route_note").item, note)
        compare(error.color, Qt.color("#f06363"))
        compare(status.color, Qt.color("#3ec46d"))
        compare(note.color, Qt.color("#ececec"))
    }

    // Scroll bar.

    function test_scroll_bar() {
        const win = open_guide({ audio_setup_phase: 1 }, [700, 400])
        const page = page_of(win)
        const viewport = page.content_viewport
        const bar_slot = part(win, "content_scroll_bar")
        verify(page.content_scrollable)
        verify(bar_slot.active)
        compare(bar_slot.x, page.content_width - 15)
        compare(viewport.width, page.content_width - 15)
        const bar = bar_slot.item
        compare(bar.maximum, viewport.contentHeight - viewport.height)
        bar.scroll_to(-bar.maximum)
        compare(viewport.contentY, bar.maximum)
        viewport.contentY = 10
        compare(bar.value, -10)
        bar.scroll_to(-20)
        compare(viewport.contentY, 20)
        viewport.contentY = 0
        compare(bar.value, 0)
    }

    function test_scroll_bar_gone_when_the_content_fits() {
        const win = open_guide({}, [1000, 1000])
        const page = page_of(win)
        verify(!page.content_scrollable)
        verify(!part(win, "content_scroll_bar").active)
        compare(page.content_viewport.width, page.content_width)
    }

    function test_scroll_bar_only_on_the_platform_that_shows_it() {
        const win = open_guide({ audio_setup_phase: 1 }, [700, 400])
        Platform.is_windows = false
        verify(page_of(win).content_scrollable)
        verify(!part(win, "content_scroll_bar").active)
    }

    function test_scroll_bar_in_a_narrow_card() {
        const win = open_guide({ audio_setup_phase: 1 }, [130, 400])
        compare(part(win, "content_scroll_bar").x, 35)
    }

    // Accessibility.

    function test_what_a_screen_reader_meets() {
        const win = open_guide({ ui_english: true, audio_setup_phase: 1, audio_setup_message: "m" })
        const page = page_of(win)
        const buttons = A11yProbe.nodes(page).filter(node => node.role === Accessible.Button)
        compare(buttons.map(node => node.name),
                ["Close Hi-Fi Cable guide", "1 · Create", "2 · Detect", "Detect installed devices", "Sound settings",
                 "Skip for now", "Back", "Done"])
        for (const node of buttons)
            compare(node.actions.filter(action => action === "Press").length, 1, node.name)
        const texts = A11yProbe.nodes(page).filter(node => node.role === Accessible.StaticText).map(node => node.name)
        verify(texts.indexOf("Set up Hi-Fi Cable") >= 0)
        verify(texts.indexOf("Hi-Fi Cable is optional. It separates original meeting audio from translated speech.") >= 0)
        verify(texts.indexOf("m") >= 0)
    }

    function test_a_disabled_done_press_does_nothing() {
        const win = open_guide({ audio_setup_phase: 1, devices_refreshing: true })
        const done = part(win, "primary_button")
        verify(!done.enabled)
        verify(A11yProbe.press(done) || true)
        verify(win.audio_setup_open)
        compare(bridge.calls, [])
    }
}
