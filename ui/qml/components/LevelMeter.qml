import QtQuick
import Kelvra.Ui

// The five-bar input level meter, 23 x 14. Bars stand on the bottom edge,
// rest at 4 px in a faint grey while inactive, and grow with the level
// (clamped to 0..1) in green while active; height and colour ease over
// 90 ms from wherever they are, and a new meter rises from rest.
Item {
    id: meter

    property bool active: false
    property real level: 0
    readonly property var weights: [6, 10, 8, 10, 6]
    // NaN counts as silence.
    readonly property real clamped_level: level > 0 ? Math.min(level, 1) : 0
    property bool started: false
    readonly property bool live: started && active
    readonly property var targets: weights.map(weight => live ? 4 + weight * clamped_level : 4)

    // The heights ease linearly over 90 ms, all bars along one line, but the
    // bars move only when the bar that travels farthest has gone another
    // whole pixel: every frame the window draws for the meter shows a step a
    // user can see, and nothing wakes the window in between (an animation
    // of every bar's height drew five or six frames, at every tick of Qt's
    // animation clock, for a change of one pixel). The bars land on their
    // targets exactly.
    readonly property int ease_ms: 90
    property var heights: [4, 4, 4, 4, 4]
    property var ease_from: [4, 4, 4, 4, 4]
    property var ease_to: [4, 4, 4, 4, 4]
    property int ease_steps: 1
    property int ease_step: 0
    property real ease_started: 0

    width: 23
    height: 14
    Accessible.ignored: true

    // The step the linear easing has reached `elapsed` ms in, to the nearest.
    function due_step(elapsed) {
        return Math.min(ease_steps, Math.round(elapsed / ease_ms * ease_steps))
    }
    // When the step after `step` falls due.
    function due_after(step) {
        return ease_ms * (step + 0.5) / ease_steps
    }
    function show_step(step) {
        ease_step = step
        heights = step >= ease_steps ? ease_to
                                     : ease_from.map((from, i) => from + (ease_to[i] - from) * step / ease_steps)
    }

    onTargetsChanged: {
        let farthest = 0
        for (let i = 0; i < heights.length; ++i)
            farthest = Math.max(farthest, Math.abs(targets[i] - heights[i]))
        if (farthest === 0) {
            // Already there (a level that changed while the meter rests).
            step_timer.stop()
            ease_from = ease_to = heights
            ease_steps = ease_step = 1
            return
        }
        ease_from = heights
        ease_to = targets
        // A tenth of the level moves the tallest bar 1 px, not a rounding error more.
        ease_steps = Math.max(1, Math.ceil(farthest - 1e-9))
        ease_step = 0
        ease_started = Date.now()
        step_timer.interval = Math.ceil(due_after(0))
        step_timer.restart()
    }

    StepTimer {
        id: step_timer
        onTriggered: {
            // Kept within the easing, should the wall clock jump.
            const elapsed = Math.min(Math.max(Date.now() - meter.ease_started, 0), meter.ease_ms)
            const step = Math.max(meter.ease_step + 1, meter.due_step(elapsed))
            meter.show_step(step)
            if (step < meter.ease_steps) {
                step_timer.interval = Math.max(1, Math.ceil(meter.due_after(step) - elapsed))
                step_timer.start()
            }
        }
    }

    component LevelMeterBar: Rectangle {
        required property int index
        required property real modelData
        readonly property real target_height: meter.targets[index]
        readonly property color target_color: meter.live ? Theme.success : Theme.tint_medium

        x: index * 5
        y: 14 - height
        width: 3
        height: meter.heights[index]
        radius: 2
        color: target_color

        Behavior on color {
            ColorAnimation { duration: 90 }
        }
    }

    Component.onCompleted: started = true

    Repeater {
        objectName: "bars"
        model: meter.weights
        delegate: LevelMeterBar {}
    }
}
