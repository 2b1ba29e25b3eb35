import QtQuick
import "focus_tree.js" as FocusTree

// What had the keyboard focus when a layer was built, given back when the
// layer goes: its holder calls `give_back` as it is destroyed. The note is
// taken once the holder stands in the window and before any of its content
// (a field taking the focus) has run; it is a guarded reference, so it reads
// null once that item is gone, and a plain object marks it done, so marking
// re-runs nothing. After a pointer press the control it landed on is noted
// instead (`FocusLook.clicked_control`): the click opened the layer without
// moving the focus there.
Item {
    id: focus_return

    required property Item holder

    property Item focus_before: null
    // The noted control is gone (what the layer did took it away): the
    // holder places the focus itself, or it stays put.
    signal opener_gone()
    property var focus_note: ({ done: false })
    readonly property bool noted: {
        const current = holder.Window.activeFocusItem
        if (!focus_note.done && holder.Window.window) {
            focus_note.done = true
            const clicked = FocusLook.keyboard ? null : FocusLook.clicked_control
            const before = clicked && clicked.visible && !holds(clicked) ? clicked : holds(current) ? null : current
            // The window's own scopes hold the focus when no control does:
            // nothing to give back to.
            focus_before = before && !FocusTree.encloses(holder, before) ? before : null
        }
        return focus_note.done
    }

    function holds(item) {
        return FocusTree.holds(holder, item)
    }

    // Only while the focus is still the holder's: a layer closed by a
    // click elsewhere leaves the focus where that click put it.
    function give_back() {
        if (!holds(holder.Window.activeFocusItem))
            return
        const back = focus_before
        if (back && back.visible && back.enabled)
            back.forceActiveFocus()
        else
            opener_gone()
    }
}
