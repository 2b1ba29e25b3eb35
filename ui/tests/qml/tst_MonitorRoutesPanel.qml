import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

Item {
    id: scene
    width: 1200
    height: 800

    TestCase {
        name: "MonitorRoutesPanel"
        when: windowShown

        Component {
            id: root_component
            MainRoot {
                width: 1000
                height: 700
            }
        }
        Component {
            id: bridge_component
            MonitorBridge {}
        }

        function cleanup() {
            Theme.dark = false
            Lang.select_language("")
        }

        // The panel the root shows in its layer.
        function shown_panel(win) {
            return findChild(win, "MonitorRoutesPanel").item
        }

        // A root answered by the stand-in program, with the monitor on at 15,
        // the speakers ready and the panel opened from a button near the
        // bottom right; `settings` override any of these first.
        function make(settings) {
            const win = createTemporaryObject(root_component, scene)
            const bridge = createTemporaryObject(bridge_component, scene, { win: win })
            win.bridge = bridge
            win.speak_monitor_switch = true
            win.speak_monitor_volume_percent = 15
            win.playback_enabled = true
            win.monitor_anchor = Qt.rect(800, 600, 90, 42)
            for (const name in settings || {})
                win[name] = settings[name]
            win.monitor_panel_open = true
            const panel = shown_panel(win)
            return { win: win, bridge: bridge, panel: panel, card: findChild(panel, "card"),
                     slider: findChild(panel, "slider"), toggle: findChild(panel, "monitor_switch") }
        }

        // The pixel of the slider's track at `value`.
        function slider_x(slider, value) {
            const travel = slider.availableWidth - slider.handle.width
            return slider.leftPadding + slider.handle.width / 2 + travel * value / 100
        }

        function test_placement_data() {
            return [
                { tag: "narrow window", width: 300, anchor: Qt.rect(200, 500, 80, 42), card_width: 268, x: 16 },
                { tag: "wide window, right edges aligned", width: 1000, anchor: Qt.rect(600, 500, 80, 42),
                  card_width: 320, x: 360 },
                { tag: "anchor past the right margin", width: 1200, anchor: Qt.rect(1150, 500, 80, 42),
                  card_width: 320, x: 864 },
                { tag: "anchor near the left edge", width: 1000, anchor: Qt.rect(10, 500, 80, 42),
                  card_width: 320, x: 16 },
            ]
        }
        function test_placement(data) {
            const made = make({ width: data.width, monitor_anchor: data.anchor })
            compare(made.card.width, data.card_width)
            compare(made.card.x, data.x)
            compare(made.card.y, data.anchor.y - made.card.height - 12)
            compare(findChild(made.panel, "description").width, data.card_width - 32)
        }

        function test_an_anchor_near_the_top_puts_the_card_at_16() {
            const made = make({ monitor_anchor: Qt.rect(800, 40, 90, 42) })
            compare(made.card.y, 16)
            made.win.monitor_anchor = Qt.rect(800, made.card.height + 28, 90, 42)
            compare(made.card.y, 16)
            made.win.monitor_anchor = Qt.rect(800, made.card.height + 40, 90, 42)
            compare(made.card.y, 28)
        }

        function test_escape_closes_from_every_control_data() {
            return [{ tag: "card" }, { tag: "switch" }, { tag: "slider" }]
        }
        function test_escape_closes_from_every_control(data) {
            const made = make()
            if (data.tag === "switch")
                made.toggle.forceActiveFocus()
            if (data.tag === "slider")
                made.slider.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            verify(!made.win.monitor_panel_open)
        }

        function test_clicks_outside_the_card_close_it_and_inside_do_not() {
            const made = make()
            mouseClick(made.card, 4, made.card.height - 4)
            verify(made.win.monitor_panel_open)
            mouseClick(made.panel, 850, 620)
            verify(!made.win.monitor_panel_open)
        }

        function test_dragging_previews_whole_values_and_saves_once() {
            const made = make()
            const slider = made.slider
            const y = slider.height / 2
            mousePress(slider, slider_x(slider, 15), y)
            for (let value = 16; value <= 40; value += 3)
                mouseMove(slider, slider_x(slider, value), y)
            mouseMove(slider, slider_x(slider, 40), y)
            mouseRelease(slider, slider_x(slider, 40), y)
            const previews = made.bridge.arguments_of("preview_speak_monitor_volume")
            verify(previews.length >= 5, JSON.stringify(previews))
            verify(previews.every(Number.isInteger), JSON.stringify(previews))
            compare(previews[previews.length - 1], 40)
            compare(made.bridge.arguments_of("save_speak_monitor_volume"), [40])
            compare(findChild(made.panel, "volume_value").text, "40%")

            made.win.speak_monitor_volume_percent = 70
            compare(slider.value, 70)
            compare(findChild(made.panel, "volume_value").text, "70%")
        }

        function test_a_half_rounds_away_from_zero() {
            const made = make()
            made.slider.follow(49.5)
            made.slider.moved()
            compare(made.bridge.arguments_of("preview_speak_monitor_volume"), [50])
            compare(made.panel.whole(-2.5), -3)
            compare(made.panel.whole("x"), 0)
            compare(made.panel.whole(1e12), 2147483647)
        }

        function test_keys_move_the_slider_and_save_on_release() {
            const made = make()
            made.slider.forceActiveFocus()
            keyClick(Qt.Key_Right)
            compare(made.bridge.arguments_of("preview_speak_monitor_volume"), [16])
            compare(made.bridge.arguments_of("save_speak_monitor_volume"), [16])
        }

        function test_slider_is_off_while_the_monitor_is_off() {
            const made = make({ speak_monitor_switch: false, speak_monitor_volume_percent: 35 })
            verify(!made.slider.enabled)
            compare(made.slider.value, 35)
            compare(findChild(made.panel, "volume_value").text, "35%")
            mouseClick(made.slider, slider_x(made.slider, 80), made.slider.height / 2)
            compare(made.slider.value, 35)
            compare(made.bridge.calls.length, 0)
            made.win.speak_monitor_switch = true
            verify(made.slider.enabled)
        }

        function test_switch_follows_what_the_program_applied() {
            const made = make({ speak_monitor_switch: false })
            const toggle = made.toggle
            compare(toggle.width, 36)
            compare(toggle.height, 22)
            verify(!toggle.checked)
            mouseClick(toggle)
            compare(made.bridge.arguments_of("change_speak_monitor"), [true])
            verify(toggle.checked)
            tryCompare(findChild(toggle, "knob"), "x", 17)
            verify(Qt.colorEqual(findChild(toggle, "track").color, "#111111"))

            made.bridge.save_fails = true
            made.win.speak_monitor_switch = false
            made.win.speak_monitor_message = ""
            mouseClick(toggle)
            compare(made.bridge.arguments_of("change_speak_monitor"), [true, true])
            verify(!toggle.checked)
            tryCompare(findChild(toggle, "knob"), "x", 3)
            verify(Qt.colorEqual(findChild(toggle, "track").color, "#17111111"))
            compare(findChild(made.panel, "message_notice").item.text, "无法保存耳返设置，已恢复原设置。")

            made.bridge.save_fails = false
            made.win.speak_monitor_switch = true
            verify(toggle.checked)
        }

        function test_switch_keys_and_focus_ring() {
            const made = make()
            const toggle = made.toggle
            toggle.forceActiveFocus()
            verify(findChild(toggle, "focus_ring").visible)
            keyClick(Qt.Key_Space)
            verify(!made.win.speak_monitor_switch)
            keyClick(Qt.Key_Return)
            verify(made.win.speak_monitor_switch)
            made.slider.forceActiveFocus()
            verify(!findChild(toggle, "focus_ring").visible)
        }

        function test_reports_both_points_and_again_after_a_resize() {
            const made = make()
            const win = made.win
            const toggle_corner = made.toggle.mapToItem(win, 0, 0)
            const slider_corner = made.slider.mapToItem(win, 0, 0)
            compare(win.anchor_points_x, [toggle_corner.x + 18, slider_corner.x + made.slider.width / 2])
            compare(win.anchor_points_y, [toggle_corner.y + 11, slider_corner.y + made.slider.height / 2])

            win.width = 300
            const narrow_toggle = made.toggle.mapToItem(win, 0, 0)
            const narrow_slider = made.slider.mapToItem(win, 0, 0)
            compare(made.slider.width, 236)
            compare(win.anchor_points_x, [narrow_toggle.x + 18, narrow_slider.x + 118])
            compare(win.anchor_points_y, [narrow_toggle.y + 11, narrow_slider.y + made.slider.height / 2])
        }

        function test_start_up_focuses_the_card_then_reports_switch_then_slider() {
            const win = createTemporaryObject(root_component, scene)
            win.monitor_anchor = Qt.rect(800, 600, 90, 42)
            const changed = []
            win.anchor_points_xChanged.connect(() => changed.push(win.anchor_points_x.slice()))
            win.monitor_panel_open = true
            const panel = shown_panel(win)
            verify(findChild(panel, "key_scope").activeFocus)
            verify(changed.length >= 2)
            verify(changed[0][0] !== 0 && changed[0][1] === 0, JSON.stringify(changed))
            verify(changed[1][1] !== 0, JSON.stringify(changed))
        }

        function test_notices_data() {
            return [
                { tag: "speaker only", playback: false, message: "", speaker: true },
                { tag: "message only", playback: true, message: "耳返已静音，但设置未能保存。下次启动请检查耳返设置。",
                  speaker: false },
                { tag: "both", playback: false, message: "Could not save <b>monitor</b> settings", speaker: true },
            ]
        }
        function test_notices(data) {
            Lang.select_language("en")
            const made = make()
            const base_height = made.card.height
            made.win.playback_enabled = data.playback
            made.win.speak_monitor_message = data.message
            const speaker = findChild(made.panel, "speaker_notice")
            const message = findChild(made.panel, "message_notice")
            compare(speaker.active, data.speaker)
            compare(message.active, data.message !== "")
            let added = 0
            if (data.speaker) {
                compare(speaker.item.text, "Speakers are unavailable. Monitoring resumes when they reconnect.")
                compare(speaker.item.width, made.card.width - 32)
                added += speaker.height + 10
            }
            if (data.message !== "") {
                compare(message.item.text, data.message)
                compare(message.item.textFormat, Text.PlainText)
                added += message.height + 10
            }
            // The column lays itself out before the next frame.
            tryCompare(made.card, "height", base_height + added)
            if (data.speaker && data.message !== "")
                compare(message.y, speaker.y + speaker.height + 10)

            made.win.playback_enabled = true
            made.win.speak_monitor_message = ""
            tryCompare(made.card, "height", base_height)
        }

        function test_language_and_scheme_swap_the_speaker_notice() {
            const made = make({ playback_enabled: false })
            const notice = findChild(made.panel, "speaker_notice").item
            compare(notice.text, "扬声器尚未就绪，连接后会自动恢复耳返。")
            verify(Qt.colorEqual(notice.color, "#dc2626"))
            Lang.select_language("en")
            Theme.dark = true
            compare(notice.text, "Speakers are unavailable. Monitoring resumes when they reconnect.")
            verify(Qt.colorEqual(notice.color, "#f06363"))
        }

        function test_screen_reader_nodes() {
            const made = make({ speak_monitor_switch: false })
            const toggle = made.toggle
            compare(A11yProbe.role(toggle), Accessible.Button)
            compare(A11yProbe.name(toggle), "译声耳返")
            verify(A11yProbe.states(toggle).checkable)
            verify(!A11yProbe.states(toggle).checked)
            verify(A11yProbe.press(toggle))
            compare(made.bridge.arguments_of("change_speak_monitor"), [true])
            verify(A11yProbe.states(toggle).checked)
            compare(A11yProbe.role(made.slider), Accessible.Slider)
            compare(A11yProbe.name(made.slider), "耳返混入音量")
            compare(A11yProbe.value(made.slider), "15")
            for (const name of ["title", "description", "volume_label", "volume_value", "mix_note", "headphones_advice"])
                compare(A11yProbe.role(findChild(made.panel, name)), Accessible.StaticText)
            Lang.select_language("en")
            compare(A11yProbe.name(made.slider), "Monitor mix volume")
        }

        function test_set_value_counts_as_a_move_and_a_release_data() {
            return [{ tag: "a fraction", texts: ["37.6"], sent: [38], value: 38 },
                    { tag: "twice", texts: ["37.6", "73"], sent: [38, 73], value: 73 },
                    { tag: "not a number", texts: ["abc"], sent: [], value: 15 }]
        }
        function test_set_value_counts_as_a_move_and_a_release(data) {
            const made = make()
            for (const text of data.texts)
                verify(A11yProbe.set_value(made.slider, text))
            const order = made.bridge.calls.map(call => call.name + " " + call.args[0])
            const expected = []
            for (const sent of data.sent)
                expected.push("preview_speak_monitor_volume " + sent, "save_speak_monitor_volume " + sent)
            compare(order, expected)
            compare(made.slider.value, data.value)
        }

        function test_set_value_does_nothing_while_the_monitor_is_off() {
            const made = make({ speak_monitor_switch: false })
            A11yProbe.set_value(made.slider, "60")
            compare(made.bridge.calls, [])
            compare(made.slider.value, 15)
        }

        function test_texts_follow_the_language() {
            const made = make()
            compare(findChild(made.panel, "title").text, "译声耳返")
            compare(made.slider.Accessible.name, "耳返混入音量")
            Lang.select_language("en")
            compare(findChild(made.panel, "title").text, "Translated voice monitor")
            compare(findChild(made.panel, "volume_label").text, "Monitor mix volume")
            compare(made.slider.Accessible.name, "Monitor mix volume")
            compare(made.toggle.Accessible.name, "Translated voice monitor")
            compare(made.toggle.Accessible.role, Accessible.Button)
            verify(made.toggle.Accessible.checkable)
            verify(made.toggle.Accessible.checked)
        }
    }
}
