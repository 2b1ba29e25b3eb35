import QtQuick
import QtTest
import Kelvra.Ui

// The markup's single-shot timer: fires once per start, after its interval
// counted from the newest start, and not at all once stopped.
TestCase {
    name: "StepTimer"

    Component {
        id: timer_component
        StepTimer {
            property int fired: 0
            interval: 30
            onTriggered: fired += 1
        }
    }

    function test_fires_once_per_start() {
        const timer = createTemporaryObject(timer_component, null)
        verify(!timer.running)
        timer.start()
        verify(timer.running)
        tryCompare(timer, "fired", 1)
        verify(!timer.running)
        wait(80)
        compare(timer.fired, 1)
    }

    function test_restart_counts_from_the_newest_start() {
        const timer = createTemporaryObject(timer_component, null, { interval: 600 })
        timer.start()
        wait(400)
        timer.restart()
        wait(400)
        compare(timer.fired, 0, "fired when due from the first start")
        tryCompare(timer, "fired", 1)
    }

    function test_stopped_timer_does_not_fire() {
        const timer = createTemporaryObject(timer_component, null)
        timer.start()
        timer.stop()
        verify(!timer.running)
        wait(80)
        compare(timer.fired, 0)
    }

    function test_negative_interval_counts_as_zero() {
        const timer = createTemporaryObject(timer_component, null, { interval: -5 })
        compare(timer.interval, 0)
        timer.start()
        tryCompare(timer, "fired", 1)
    }
}
