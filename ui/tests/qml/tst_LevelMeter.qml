import QtQuick
import QtTest
import Kelvra.Ui
import Kelvra.Test

Item {
    id: scene
    width: 100
    height: 40

    Rectangle {
        anchors.fill: parent
        color: "#ffffff"
    }

    TestCase {
        name: "LevelMeter"
        when: windowShown

        Component {
            id: meter_component
            LevelMeter {
                x: 10
                y: 10
            }
        }

        function cleanup() {
            Theme.dark = false
        }

        function bars(meter) {
            const repeater = findChild(meter, "bars")
            const list = []
            for (let i = 0; i < repeater.count; ++i)
                list.push(repeater.itemAt(i))
            return list
        }

        // Waits for the 90 ms easing to settle, then checks every bar.
        function settle_on(meter, heights, colour) {
            const all = bars(meter)
            compare(all.length, 5)
            for (let i = 0; i < 5; ++i) {
                tryCompare(all[i], "height", heights[i])
                tryVerify(() => Qt.colorEqual(all[i].color, colour), 1000, "bar " + i + " colour")
                compare(all[i].x, 5 * i)
                compare(all[i].y, 14 - heights[i])
                compare(all[i].width, 3)
            }
        }

        function test_heights_follow_the_clamped_level_data() {
            return [
                { tag: "active at 0", active: true, level: 0, heights: [4, 4, 4, 4, 4], colour: "#17a34a" },
                { tag: "active at 0.5", active: true, level: 0.5, heights: [7, 9, 8, 9, 7], colour: "#17a34a" },
                { tag: "active at 1.7", active: true, level: 1.7, heights: [10, 14, 12, 14, 10], colour: "#17a34a" },
                { tag: "active at -0.3", active: true, level: -0.3, heights: [4, 4, 4, 4, 4], colour: "#17a34a" },
                { tag: "active at NaN", active: true, level: NaN, heights: [4, 4, 4, 4, 4], colour: "#17a34a" },
                { tag: "inactive at 0.8", active: false, level: 0.8, heights: [4, 4, 4, 4, 4], colour: "#38111111" },
            ]
        }
        function test_heights_follow_the_clamped_level(data) {
            const meter = createTemporaryObject(meter_component, scene)
            compare(meter.width, 23)
            compare(meter.height, 14)
            meter.level = data.level
            meter.active = data.active
            settle_on(meter, data.heights, data.colour)
        }

        function test_changes_ease_from_the_current_height() {
            const meter = createTemporaryObject(meter_component, scene, { active: true, level: 1 })
            const tallest = bars(meter)[1]
            tryCompare(tallest, "height", 14)
            meter.active = false
            // The easing starts where the bar stands, not at its target.
            verify(tallest.height > 4)
            compare(tallest.target_height, 4)
            settle_on(meter, [4, 4, 4, 4, 4], "#38111111")
        }

        // The bars move together, in steps of one pixel of the bar that
        // travels farthest, and land on their targets: a tenth of the level
        // is one step (one frame to draw), where easing every bar at every
        // animation tick moved them five or six times.
        function test_bars_move_in_whole_pixel_steps_data() {
            return [
                { tag: "a tenth up", from: 0.5, to: 0.6 },
                { tag: "rest to full", from: 0, to: 1 },
                { tag: "full to three tenths", from: 1, to: 0.3 },
            ]
        }
        function test_bars_move_in_whole_pixel_steps(data) {
            const weights = [6, 10, 8, 10, 6]
            const from = weights.map(weight => 4 + weight * data.from)
            const to = weights.map(weight => 4 + weight * data.to)
            const meter = createTemporaryObject(meter_component, scene, { active: true, level: data.from })
            settle_on(meter, from, "#17a34a")
            const all = bars(meter)
            const seen = [[], [], [], [], []]
            const recorders = all.map((bar, i) => () => seen[i].push(bar.height))
            all.forEach((bar, i) => bar.heightChanged.connect(recorders[i]))
            meter.level = data.to
            settle_on(meter, to, "#17a34a")
            all.forEach((bar, i) => bar.heightChanged.disconnect(recorders[i]))

            const steps = Math.round(Math.abs(to[1] - from[1]))
            verify(seen[1].length >= 1 && seen[1].length <= steps, "tallest bar moved " + seen[1].length + " times")
            for (const height of seen[1])
                compare(height - from[1], Math.round(height - from[1]), "tallest bar at " + height)
            for (let i = 0; i < 5; ++i) {
                verify(seen[i].length <= seen[1].length, "bar " + i + " moved apart from the tallest")
                compare(seen[i][seen[i].length - 1], to[i])
            }
        }

        function test_new_meter_rises_from_rest() {
            const meter = createTemporaryObject(meter_component, scene, { active: true, level: 1 })
            const tallest = bars(meter)[1]
            verify(tallest.height < 14)
            settle_on(meter, [10, 14, 12, 14, 10], "#17a34a")
        }

        function test_theme_switch_recolours() {
            const meter = createTemporaryObject(meter_component, scene, { active: true, level: 0.5 })
            settle_on(meter, [7, 9, 8, 9, 7], "#17a34a")
            Theme.dark = true
            settle_on(meter, [7, 9, 8, 9, 7], "#3ec46d")
            meter.active = false
            settle_on(meter, [4, 4, 4, 4, 4], "#38ececec")
        }

        function test_bars_stand_on_the_bottom_edge() {
            const meter = createTemporaryObject(meter_component, scene, { active: true, level: 1 })
            settle_on(meter, [10, 14, 12, 14, 10], "#17a34a")
            const image = grabImage(meter)
            // The full-height second bar reaches the top row; the gaps stay clear.
            verify(Qt.colorEqual(image.pixel(6, 0), "#17a34a"))
            verify(Qt.colorEqual(image.pixel(6, 13), "#17a34a"))
            verify(Qt.colorEqual(image.pixel(3, 13), "#ffffff"))
            // The first bar is 10 high: clear above row 4.
            verify(Qt.colorEqual(image.pixel(1, 2), "#ffffff"))
            verify(Qt.colorEqual(image.pixel(1, 8), "#17a34a"))
            compare(meter.Accessible.ignored, true)
        }

        function test_meter_is_no_node() {
            const meter = createTemporaryObject(meter_component, scene, { active: true, level: 1 })
            compare(A11yProbe.nodes(meter), [])
        }
    }
}
