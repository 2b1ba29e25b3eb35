import QtQuick
import QtTest
import Kelvra.Ui

// The follow-up element alone: runs come after the loop turns, once per
// value that differs from the last one seen.
TestCase {
    name: "Reaction"

    Component {
        id: watched_component
        Item {
            id: watched
            property int level: 3
            property var values_seen: []
            readonly property alias reaction: reaction

            Reaction {
                id: reaction
                value: watched.level
                onFired: watched.values_seen.push(watched.level)
            }
        }
    }

    function test_runs_follow_the_loop() {
        const watched = createTemporaryObject(watched_component, this, { level: 5 })
        wait(0)
        compare(watched.values_seen, [], "the start value")
        watched.level = 6
        compare(watched.values_seen, [], "before the loop turns")
        watched.level = 7
        wait(0)
        compare(watched.values_seen, [7])
        watched.level = 8
        watched.level = 7
        wait(0)
        compare(watched.values_seen, [7], "back to the value seen")
    }

    // A handler that changes the value again is followed by another run.
    function test_a_handler_that_changes_the_value_runs_again() {
        const watched = createTemporaryObject(watched_component, this)
        watched.reaction.fired.connect(() => {
            if (watched.level > 0)
                watched.level = watched.level - 1
        })
        watched.level = 2
        for (let turn = 0; turn < 4; ++turn)
            wait(0)
        compare(watched.values_seen, [2, 1, 0])
    }
}
