import QtQuick

// Keeps the focused control of a scrolled viewport in view: when the focus
// moves to a control inside `flickable` that is cut by its edges, the view
// scrolls by the least amount that shows it whole, with `margin` around
// it for its focus ring. A control taller than the view shows its top.
Item {
    id: follower

    required property Flickable flickable
    property real margin: 8

    readonly property Item focused: Window.activeFocusItem

    function holds(item) {
        const content = flickable.contentItem
        for (let step = item; step; step = step.parent) {
            if (step === content)
                return true
        }
        return false
    }

    function follow() {
        const item = focused
        if (!item || !holds(item) || flickable.height <= 0)
            return
        const top = item.mapToItem(flickable.contentItem, 0, 0).y - margin
        const bottom = top + item.height + 2 * margin
        const shown_top = flickable.contentY
        const limit = Math.max(flickable.contentHeight - flickable.height, 0)
        if (top < shown_top || bottom - top > flickable.height)
            flickable.contentY = Math.min(Math.max(top, 0), limit)
        else if (bottom > shown_top + flickable.height)
            flickable.contentY = Math.min(bottom - flickable.height, limit)
    }

    onFocusedChanged: follow()
}
