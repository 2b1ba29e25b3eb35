import QtQuick

// Layouts place their children at the next polish, and placing an outer
// layout can ask an inner one for another; `settle` waits until no item
// below `item` has a polish pending, so geometry reads are current.
QtObject {
    function settle(test, item) {
        while (wait_pass(test, item)) {
        }
    }

    // Waits for every pending polish below `item`; whether there was one.
    function wait_pass(test, item) {
        let waited = false
        if (test.isPolishScheduled(item)) {
            test.verify(test.waitForItemPolished(item))
            waited = true
        }
        for (let i = 0; i < item.children.length; ++i)
            waited = wait_pass(test, item.children[i]) || waited
        return waited
    }
}
