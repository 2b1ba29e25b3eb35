import QtQuick
import "layer_focus.js" as LayerFocus

// The one owner of the window's keyboard focus across its layers. `layers`
// are the window's LayerSlots, bottom to top; the top open one that holds
// keys (`top_layer`) alone has the focus while the window has it:
// - a focus that lands outside it, or on a part of it that no longer shows,
//   goes back to the control it had last (a control now standing in that
//   place when it went), else to where its screen says its keys start
//   (`place_focus`), else to its first control;
// - Tab and Shift+Tab (`tab`, called before the focused item sees the key)
//   go round its controls, unless the layer or the focused control walks
//   its own stops;
// - a layer that opens gets the control its screen names (`place_focus`)
//   once it is built, else keeps a focus its building placed inside it,
//   else gets its first control; a layer built under it gets none;
// - a layer that closes gives the focus back to the control that opened it
//   while that still shows on the layer now on top, else to that layer's
//   last control, unless the focus has been placed on a control meanwhile.
// While the window is inactive Qt names no focused item. That is not a
// dropped focus: nothing moves, and Qt gives the same item the keys back.
Item {
    id: stack

    required property var layers
    // Where the keys go when a layer closes onto the window's own view and
    // neither its opener nor the view's last control still shows.
    property var base_fallback: () => {}

    readonly property Item focused: Window.activeFocusItem
    readonly property Item top_layer: LayerFocus.top_of(layers)
    // The last control outside every layer that holds keys.
    property Item base_focus: null
    // Layers closed since the focus was last looked at.
    property var closed_layers: []
    // A closed layer's opener is gone: the keys go on once the loop turns.
    property bool fallback_pending: false
    // Counts the notes taken, to tell which came first.
    property int serial: 0
    // The top layer's control that had the keys and is off for now.
    property Item parked: null

    width: 0
    height: 0

    function is_layer(item) {
        return layers.indexOf(item) >= 0
    }

    // The layer's scope rather than a control: where Qt leaves the focus
    // when the control that had it goes (the layer, its screen, a Loader
    // that rebuilt the control).
    function fell_back(layer, item) {
        if (item === layer || (item === layer.item && LayerFocus.screen_key_scope(layer) !== item)
                || LayerFocus.is_loader(item))
            return true
        const last = layer.last_focus
        return last !== null && last !== item && LayerFocus.holds(item, last) && !LayerFocus.usable(layer, last)
    }

    function note_focus(item) {
        const layer = LayerFocus.layer_of(layers, item)
        if (layer !== null && layer.holds_keys) {
            if (!fell_back(layer, item)) {
                layer.last_focus = item
                layer.last_focus_serial = ++serial
                const before = LayerFocus.next_stop(layer, item, false)
                layer.stop_before_last = before !== item ? before : null
            }
        } else if (layer === null ? !LayerFocus.encloses(layers[0], item) : item !== layer && item !== layer.item) {
            base_focus = item
        }
    }

    // Noted as the layer is built: what had the keys in the layer below
    // it, or the control a click that opened it landed on.
    function note_opener(layer) {
        const below = LayerFocus.below(layers, layer)
        const clicked = FocusLook.keyboard ? null : FocusLook.clicked_control
        const clicked_below = clicked !== null && LayerFocus.shown(clicked) && !LayerFocus.in_layer(layer, clicked)
            && (below !== null ? LayerFocus.in_layer(below, clicked) : LayerFocus.layer_of(layers, clicked) === null
                || !LayerFocus.layer_of(layers, clicked).holds_keys)
        layer.opener = clicked_below ? clicked : below !== null ? below.last_focus : base_focus
        layer.opened_serial = ++serial
    }

    // A layer built or gone: the focus moves at once, so no key between
    // lands on what lies beneath.
    function layer_changed(layer) {
        if (layer.item !== null) {
            if (layer.returns_focus)
                note_opener(layer)
            const top = LayerFocus.top_of(layers)
            if (top !== layer) {
                // Built under the top one: what it focused on the way is
                // not the user's place in it.
                layer.last_focus = null
            } else if (!placed_by_screen(layer) && (focused === null || unplaced(focused))) {
                restore(layer)
            }
        } else if (layer.returns_focus) {
            closed_layers = closed_layers.concat([layer])
            settle_closed()
        }
        Qt.callLater(stack.settle)
    }

    // While the window has no focused item the closed layers wait for it.
    function settle_closed() {
        const item = focused
        if (item === null || closed_layers.length === 0)
            return false
        const closed = closed_layers
        closed_layers = []
        if (!unplaced(item))
            return false
        give_back(closed)
        return true
    }

    // The focus is on no control of the layer on top (or of the window's
    // own view): a layer's scope, the window's, or something hidden.
    function unplaced(item) {
        const layer = LayerFocus.top_of(layers)
        if (layer !== null)
            return !LayerFocus.usable(layer, item) || fell_back(layer, item)
        return is_layer(item) || LayerFocus.encloses(layers[0], item) || !LayerFocus.shown(item)
            || LayerFocus.layer_of(layers, item) !== null && LayerFocus.layer_of(layers, item).holds_keys
    }

    // To the first closed layer's opener that still shows, at once; with
    // none, once the loop turns, so that what the closing changed (a button
    // turned on, a page's own choice) has settled.
    function give_back(closed) {
        const layer = LayerFocus.top_of(layers)
        // The layer now on top moved its own focus on while it lay beneath
        // (a row that asked for the keys back): that is the place to return to.
        const opened = closed[closed.length - 1].opened_serial
        if (layer !== null && layer.last_focus_serial > opened && LayerFocus.usable(layer, layer.last_focus)) {
            layer.last_focus.forceActiveFocus()
            return
        }
        for (let i = closed.length - 1; i >= 0; --i) {
            const opener = closed[i].opener
            closed[i].opener = null
            if (opener === null || !opener.enabled || !LayerFocus.shown(opener))
                continue
            if (layer !== null ? LayerFocus.in_layer(layer, opener) : !unplaced(opener)) {
                opener.forceActiveFocus()
                return
            }
        }
        fallback_pending = true
        Qt.callLater(stack.settle)
    }

    // The layer on top's last control, else where its keys start; on the
    // window's own view its last control, else `base_fallback`.
    function fall_back() {
        const layer = LayerFocus.top_of(layers)
        if (layer !== null) {
            if (LayerFocus.usable(layer, layer.last_focus))
                layer.last_focus.forceActiveFocus()
            else if (!placed_by_screen(layer) && LayerFocus.first_stop(layer) !== null)
                LayerFocus.first_stop(layer).forceActiveFocus()
        } else if (base_focus !== null && !unplaced(base_focus) && base_focus.enabled) {
            base_focus.forceActiveFocus()
        } else {
            base_fallback()
        }
    }

    // A screen that names where its keys start (`place_focus`, true when
    // a control took them) chooses before its first stop.
    function placed_by_screen(layer) {
        const screen = layer.item
        return screen !== null && typeof screen.place_focus === "function" && screen.place_focus() === true
    }

    // The top layer's control it had last, else the one now standing in
    // its place, else its first; the layer itself when it has none.
    function restore(layer) {
        let last = layer.last_focus
        // Turned off where it stands ("Asking…"): the keys wait inside the
        // layer and go back to it once it is on again.
        if (last !== null && !last.enabled && LayerFocus.in_layer(layer, last) && LayerFocus.shown(last)) {
            parked = last
            if (focused === null || !LayerFocus.in_layer(layer, focused))
                layer.item.forceActiveFocus()
            return
        }
        let target = LayerFocus.usable(layer, last) ? last : null
        // Gone, or built anew in its place (a Loader's new item while the
        // old one waits to be deleted): the control now after the stop
        // before it; else the one after it, where it still stands hidden.
        const before = layer.stop_before_last
        if (target === null && last !== null && !LayerFocus.in_layer(layer, last))
            last = null
        if (target === null && LayerFocus.usable(layer, before))
            target = LayerFocus.next_stop(layer, before, true)
        if (target === null && last !== null)
            target = LayerFocus.next_stop(layer, last, true)
        if (target === null && placed_by_screen(layer))
            return
        if (target === null)
            target = LayerFocus.first_stop(layer)
        if (target === null)
            target = layer.item
        if (target !== null && target !== focused)
            target.forceActiveFocus()
    }

    // Looked at once the loop turns: a layer's content places the focus
    // while it is built, and a move from inside a change would loop it.
    function settle() {
        const item = focused
        if (item === null || settle_closed())
            return
        if (fallback_pending) {
            fallback_pending = false
            if (unplaced(item)) {
                fall_back()
                return
            }
        }
        const layer = LayerFocus.top_of(layers)
        if (layer !== null && unplaced(item))
            restore(layer)
    }

    // A screen's own move of the keys to `item` (a control that asks for
    // them back): done only while `item` is a control of the layer on top,
    // or of the window's own view while no layer is up; true when done.
    function give(item) {
        if (item === null || !item.enabled || !LayerFocus.shown(item))
            return false
        const layer = LayerFocus.top_of(layers)
        if (layer !== null ? !LayerFocus.in_layer(layer, item) : unplaced(item))
            return false
        item.forceActiveFocus()
        return true
    }

    // Tab (forward) or Shift+Tab: true when the stack moved the focus.
    function tab(backward) {
        const layer = LayerFocus.top_of(layers)
        if (layer === null || layer.own_tab)
            return false
        const item = focused
        if (item !== null && LayerFocus.in_layer(layer, item) && LayerFocus.takes_tab(layer, item))
            return false
        const waiting = parked !== null && layer.last_focus === parked && item !== null && unplaced(item)
        move_on(waiting ? parked : item !== null && LayerFocus.in_layer(layer, item) ? item : layer, !backward)
        return true
    }

    // The top layer's stop after `item` (before it when `forward` is
    // false), as Tab would go; false when there is none.
    function move_on(item, forward) {
        const layer = LayerFocus.top_of(layers)
        if (layer === null)
            return false
        // A stop that hands the focus straight back (a dialog's holder
        // that passes it to its field) is stepped over.
        let from = item
        for (let count = 0; count < 8; ++count) {
            const next = LayerFocus.next_stop(layer, from, forward)
            if (next === null)
                return false
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
            if (focused !== item || next === item)
                return true
            from = next
        }
        return true
    }

    readonly property bool parked_on: parked !== null && parked.enabled
    onParked_onChanged: {
        if (parked_on)
            Qt.callLater(stack.resume_parked)
    }
    function resume_parked() {
        const item = parked
        if (item === null || !item.enabled)
            return
        parked = null
        const layer = LayerFocus.top_of(layers)
        if (layer !== null && layer.last_focus === item && (focused === null || unplaced(focused)))
            item.forceActiveFocus()
    }

    onFocusedChanged: {
        if (focused === null)
            return
        note_focus(focused)
        Qt.callLater(stack.settle)
    }

    Component.onCompleted: {
        for (let i = 0; i < layers.length; ++i) {
            const layer = layers[i]
            layer.itemChanged.connect(() => stack.layer_changed(layer))
        }
        Qt.callLater(stack.settle)
    }
}
