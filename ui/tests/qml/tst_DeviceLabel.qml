import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

Item {
    id: scene
    width: 600
    height: 300

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
    }

    KeyScope {
        id: key_scope
        x: 40
        y: 50

        Item {
            id: host
            x: 20
            y: 30
            width: 400
            height: 60
        }
        Rectangle {
            id: other_control
            y: 200
            width: 10
            height: 10
            activeFocusOnTab: true
        }
    }

    TestCase {
        name: "DeviceLabel"
        when: windowShown

        Component {
            id: chip_component
            DeviceLabel {
                x: 10
                y: 5
                // Kept from creation on, before a spy could attach.
                property var anchors_seen: []
                onAnchor_changed: (x, y, width, height) => anchors_seen = anchors_seen.concat([[x, y, width, height]])
            }
        }
        Component {
            id: spy_component
            SignalSpy {}
        }
        TextMetrics {
            id: small
            font.pixelSize: 11
        }
        TextMetrics {
            id: large
            font.pixelSize: 13
        }

        function cleanup() {
            Lang.select_language("")
            Theme.dark = false
        }

        function make(properties) {
            const chip = createTemporaryObject(chip_component, host, properties)
            const clicks = createTemporaryObject(spy_component, scene, { target: chip, signalName: "clicked" })
            return { chip: chip, clicks: clicks, ring: findChild(chip, "focus_ring"),
                     meter: findChild(chip, "meter_slot"), value_line: findChild(chip, "value_line") }
        }

        function test_width_from_the_longer_line_data() {
            return [
                { tag: "empty", icon: "", label: "", value: "", extra: 0 },
                { tag: "empty mic", icon: "mic", label: "", value: "", extra: 31 },
                { tag: "speaker", icon: "speaker", label: "Speaker", value: "Headphones", extra: 0 },
                { tag: "mic, long label", icon: "mic", label: "Microphone input device", value: "USB", extra: 31 },
                { tag: "Mic is not mic", icon: "Mic", label: "Microphone", value: "USB", extra: 0 },
            ]
        }
        function test_width_from_the_longer_line(data) {
            const parts = make({ icon: data.icon, label: data.label, value: data.value })
            small.text = data.label
            large.text = data.value
            const natural = Math.max(Math.ceil(small.advanceWidth), Math.ceil(large.advanceWidth)) + 46 + data.extra
            verify(Math.abs(parts.chip.width - Math.min(natural, 210)) <= 1, parts.chip.width + " vs " + natural)
            compare(parts.chip.height, 40)
            compare(parts.chip.text_width, parts.chip.width - 46 - data.extra)
            compare(parts.meter.item !== null, data.extra > 0)
            if (data.tag === "empty")
                compare(parts.chip.width, 46)
            if (data.tag === "empty mic")
                compare(parts.chip.width, 77)
        }

        function test_long_value_is_capped_and_elided() {
            const parts = make({ icon: "mic", label: "Microphone", value: "A very long device name ".repeat(4) })
            compare(parts.chip.width, 210)
            compare(parts.chip.text_width, 133)
            compare(parts.value_line.width, 133)
            verify(parts.value_line.truncated)
            verify(!findChild(parts.chip, "label_line").truncated)
            compare(parts.meter.x, 177)
            compare(parts.meter.y, 13)
            // A host-set width narrows only the text column.
            parts.chip.width = 150
            compare(parts.chip.text_width, 73)
            compare(parts.meter.x, 117)
        }

        function test_meter_follows_its_inputs_unless_muted() {
            const parts = make({ icon: "mic", label: "Mic", value: "USB" })
            const meter = parts.meter.item
            compare(meter.active, false)
            parts.chip.meter_active = true
            parts.chip.meter_level = 0.5
            compare(parts.chip.level_active, true)
            compare(meter.active, true)
            compare(meter.level, 0.5)
            compare(parts.value_line.color, "#111111")
            parts.chip.muted = true
            compare(meter.active, false)
            compare(parts.value_line.color, "#6b6b6b")
            // Switching to another device kind drops the meter and its room.
            const wide = parts.chip.width
            parts.chip.icon = "speaker"
            compare(parts.meter.item, null)
            compare(parts.chip.width, wide - 31)
        }

        function test_keys_click_once_and_pass_others_on() {
            const parts = make({ label: "Speaker", value: "USB" })
            other_control.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(parts.chip.activeFocus)
            verify(parts.ring.visible)
            keyClick(Qt.Key_Space)
            keyClick(Qt.Key_Return)
            compare(parts.clicks.count, 2)
            const seen = key_scope.keys_seen
            keyClick(Qt.Key_A)
            compare(key_scope.keys_seen, seen + 1)
            compare(parts.clicks.count, 2)
            other_control.forceActiveFocus()
            verify(!parts.ring.visible)
            compare(parts.chip.has_focus, false)
        }

        function test_click_shows_no_ring() {
            const parts = make({ label: "Speaker", value: "USB" })
            mouseClick(parts.chip)
            compare(parts.clicks.count, 1)
            verify(!parts.chip.activeFocus)
            verify(!parts.ring.visible)
            parts.chip.accessiblePressAction()
            compare(parts.clicks.count, 2)
        }

        function test_focus_request_acts_on_a_rising_edge() {
            const parts = make({ label: "Speaker", value: "USB" })
            parts.chip.focus_request = true
            verify(parts.chip.activeFocus)
            verify(parts.ring.visible)
            other_control.forceActiveFocus()
            parts.chip.focus_request = true
            verify(!parts.chip.activeFocus)
            parts.chip.focus_request = false
            verify(!parts.chip.activeFocus)
            parts.chip.focus_request = true
            verify(parts.chip.activeFocus)
        }

        function test_disabled_takes_no_click_key_tab_or_action() {
            const parts = make({ label: "Speaker", value: "USB", enabled: false })
            mouseClick(parts.chip)
            parts.chip.accessiblePressAction()
            parts.chip.focus_request = true
            verify(!parts.chip.activeFocus)
            // Tab from the control before it goes round the scope without it.
            other_control.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(!parts.chip.activeFocus)
            parts.chip.forceActiveFocus()
            keyClick(Qt.Key_Space)
            compare(parts.clicks.count, 0)
            // It looks the same.
            compare(parts.chip.opacity, 1)
        }

        function test_anchor_reported_at_creation_and_on_moves() {
            const parts = make({ icon: "", label: "", value: "" })
            const chip = parts.chip
            compare(chip.anchors_seen, [[70, 85, 46, 40]])
            const moves = createTemporaryObject(spy_component, scene, { target: chip, signalName: "geometry_changed" })
            host.x = 25
            compare(chip.anchors_seen[chip.anchors_seen.length - 1], [75, 85, 46, 40])
            chip.icon = "mic"
            compare(chip.anchors_seen[chip.anchors_seen.length - 1], [75, 85, 77, 40])
            const count = chip.anchors_seen.length
            // Changes that leave position and width alone report nothing.
            chip.muted = true
            host.height = 80
            compare(chip.anchors_seen.length, count)
            compare(moves.count, count - 1)
            host.x = 20
        }

        function test_accessible_button_named_label_and_value() {
            const parts = make({ label: "麦克风", value: "USB" })
            compare(parts.chip.Accessible.role, Accessible.Button)
            compare(parts.chip.Accessible.name, "麦克风: USB")
            parts.chip.label = ""
            parts.chip.value = ""
            compare(parts.chip.Accessible.name, ": ")
        }

        function test_colours_follow_the_scheme_data() {
            return [
                { tag: "light", dark: false, text: "#111111", muted: "#6b6b6b", ring: "#4d2f6feb", hover: "#0d111111" },
                { tag: "dark", dark: true, text: "#ececec", muted: "#a1a1a1", ring: "#4d5a8cf0", hover: "#0dececec" },
            ]
        }
        function test_colours_follow_the_scheme(data) {
            const parts = make({ label: "Speaker", value: "USB" })
            Theme.dark = data.dark
            compare(parts.value_line.color, data.text)
            compare(findChild(parts.chip, "label_line").color, data.muted)
            compare(parts.ring.border.color, data.ring)
            const background = findChild(parts.chip, "background")
            compare(background.color, "#00000000")
            mouseMove(parts.chip, 5, 5)
            compare(background.color, data.hover)
            mouseMove(scene, 590, 290)
        }

        Component {
            id: pair_component
            Rectangle {
                width: 460
                height: 60
                color: Theme.background
                Row {
                    x: 12
                    y: 10
                    spacing: 12
                    DeviceLabel {
                        icon: "mic"
                        label: Tr.t("麦克风", "Microphone")
                        value: "USB Audio Device"
                        meter_active: true
                        meter_level: 0.6
                    }
                    DeviceLabel {
                        icon: "speaker"
                        label: Tr.t("扬声器", "Speaker")
                        value: Tr.t("系统默认", "System Default")
                    }
                }
            }
        }

        function test_grab_both_device_labels() {
            for (const scheme of ["light", "dark"]) {
                for (const language of ["zh", "en"]) {
                    Theme.dark = scheme === "dark"
                    Lang.select_language(language === "en" ? "en" : "")
                    const pair = createTemporaryObject(pair_component, scene, { z: 1 })
                    // Let the meter's bars finish rising.
                    const meter = findChild(pair, "meter_slot").item
                    tryCompare(findChild(meter, "bars").itemAt(1), "height", 10)
                    let saved = false
                    pair.grabToImage(result => saved = result.saveToFile(
                        "captions-device-" + scheme + "-" + language + ".png"))
                    tryVerify(() => saved)
                    pair.destroy()
                }
            }
        }

        function test_screen_reader_sees_one_button() {
            const parts = make({ icon: "mic", label: "Microphone", value: "USB" })
            compare(A11yProbe.role(parts.chip), Accessible.Button)
            compare(A11yProbe.name(parts.chip), "Microphone: USB")
            compare(A11yProbe.actions(parts.chip).filter(action => action === "Press").length, 1)
            verify(A11yProbe.press(parts.chip))
            compare(parts.clicks.count, 1)
            // Its lines are read once, in its name; the meter is no node.
            compare(A11yProbe.nodes(parts.chip).map(node => node.role_name + " " + node.name),
                    ["Button Microphone: USB"])
            parts.chip.label = ""
            parts.chip.value = ""
            compare(A11yProbe.name(parts.chip), ": ")
            parts.chip.enabled = false
            A11yProbe.press(parts.chip)
            compare(parts.clicks.count, 1)
        }
    }
}
