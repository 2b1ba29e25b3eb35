import QtQuick
import QtTest
import Kelvra.Ui

Item {
    id: scene
    width: 200
    height: 300

    TestCase {
        name: "ScrollBar"
        when: windowShown

        Component {
            id: host_component
            Item {
                width: 100
                height: 200
                property alias bar: bar
                ScrollBar {
                    id: bar
                }
            }
        }

        function make(properties) {
            const host = createTemporaryObject(host_component, scene)
            for (const key in properties)
                host.bar[key] = properties[key]
            return host.bar
        }

        function test_placed_at_the_hosts_right_edge() {
            const bar = make({ maximum: 100, visible_size: 200 })
            compare(bar.x, 85)
            compare(bar.width, 15)
            compare(bar.height, 200)
            compare(findChild(bar, "track").y, 15)
            compare(findChild(bar, "track").height, 170)
        }

        function test_nothing_to_scroll() {
            const bar = make({ maximum: 0, visible_size: 200 })
            compare(bar.thumb_length, bar.track_height)
            verify(!findChild(bar, "up_arrow").enabled)
            verify(!findChild(bar, "down_arrow").enabled)
            mouseWheel(findChild(bar, "track"), 7, 50, 0, -120)
            compare(bar.value, 0)
        }

        function test_thumb_never_shorter_than_18() {
            const bar = make({ maximum: 1000000, visible_size: 200 })
            compare(bar.thumb_length, 18)
        }

        function test_dragging_to_the_end_gives_minus_maximum() {
            const bar = make({ maximum: 500, visible_size: 200 })
            const track = findChild(bar, "track")
            mousePress(track, 7, 5)
            verify(bar.dragging)
            mouseMove(track, 7, 400)
            mouseRelease(track, 7, 400)
            compare(bar.value, -500)
            verify(!bar.dragging)
        }

        function test_page_jumps_stop_at_the_ends() {
            const bar = make({ maximum: 300, visible_size: 200, value: -250 })
            const spy = createTemporaryObject(spy_component, scene, { target: bar })
            const track = findChild(bar, "track")
            mouseClick(track, 7, track.height - 2)
            compare(bar.value, -300)
            mouseClick(track, 7, 2)
            compare(bar.value, -125)
            mouseClick(track, 7, 2)
            compare(bar.value, 0)
            compare(spy.count, 3)
        }

        function test_arrows_step_by_40() {
            const bar = make({ maximum: 300, visible_size: 200, value: -20 })
            const up = findChild(bar, "up_arrow")
            const down = findChild(bar, "down_arrow")
            mouseClick(down, 7, 7)
            compare(bar.value, -60)
            mouseClick(up, 7, 7)
            mouseClick(up, 7, 7)
            compare(bar.value, 0)
            verify(!up.enabled)
            bar.value = -300
            verify(!down.enabled)
        }

        function test_wheel_scrolls_within_range() {
            const bar = make({ maximum: 300, visible_size: 200, value: -100 })
            mouseWheel(findChild(bar, "track"), 7, 50, 0, -120)
            compare(bar.value, -140)
            mouseWheel(findChild(bar, "track"), 7, 50, 0, 1200)
            compare(bar.value, 0)
        }

        function test_a_short_bar_has_an_empty_track() {
            const bar = make({ maximum: 300, visible_size: 20 })
            bar.height = 20
            compare(bar.track_height, 0)
            compare(findChild(bar, "track").height, 0)
            compare(findChild(bar, "down_arrow").y, 5)
            compare(bar.thumb_length, 0)
        }

        Component {
            id: spy_component
            SignalSpy {
                signalName: "scrolled"
            }
        }
    }
}
