.pragma library

// A layer keeps Tab inside itself between two sentinels on its Tab chain:
// Tab past its last control lands on the end sentinel, Shift+Tab before its
// first on the start one, and each hands the focus round to the control at
// the other end. The ring lives in the chain itself, so it holds however the
// platform spells Shift+Tab and whether or not the window counts as active.

// The control after `start` (forward) or before `end` (backward), if it is
// one of `holds`'s; null when the layer has none.
function far_end(start, end, forward, holds) {
    const next = forward ? start.nextItemInFocusChain(true) : end.nextItemInFocusChain(false)
    return next && next !== start && next !== end && holds(next) ? next : null
}

// Moves the focus to that control, as Tab or Shift+Tab would; false when
// there is none.
function go_round(start, end, forward, holds) {
    const next = far_end(start, end, forward, holds)
    if (next)
        next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    return next !== null
}
