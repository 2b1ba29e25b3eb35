import QtQuick
import "focus_tree.js" as FocusTree

// Keeps the keyboard focus inside a layer when the control that had it goes
// (its card removed, a row hidden): Qt would leave the focus on a hidden
// scope or on the window's own, and the next key would reach what lies
// behind the layer. The focus goes on to the control that now follows that
// place in the layer's Tab order, or else to `fallback`, the layer's first
// control. Moves to another layer are left alone.
Item {
    id: keeper

    required property Item holder
    required property Item fallback

    readonly property Item focused: holder.Window.activeFocusItem

    // Onto the window's scopes (the layer's ancestors), or onto a part of
    // the layer that no longer shows.
    function dropped(item) {
        if (!holder.Window.window || !holder.visible)
            return false
        if (!item)
            return true
        return FocusTree.holds(holder, item) ? !FocusTree.shown_in(holder, item) : FocusTree.encloses(holder, item)
    }

    function recover() {
        if (dropped(focused))
            FocusTree.hand_on(holder, focused, fallback)
    }

    // Looked at on the next turn, every time: a loader that dropped its
    // item under the focus hides only after the focus has moved onto it,
    // and a move from inside the change would loop the binding.
    onFocusedChanged: Qt.callLater(keeper.recover)
}
