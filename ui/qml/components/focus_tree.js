.pragma library

// Where an item stands against a layer's root `holder`.

// `item` is the holder or inside it.
function holds(holder, item) {
    for (let step = item; step; step = step.parent) {
        if (step === holder)
            return true
    }
    return false
}

// `item` is one of the holder's ancestors: the window's own scopes.
function encloses(holder, item) {
    for (let step = holder.parent; step; step = step.parent) {
        if (step === item)
            return true
    }
    return false
}

// `item` is inside the holder and shows, with every item up to it.
function shown_in(holder, item) {
    for (let step = item; step; step = step.parent) {
        if (!step.visible)
            return false
        if (step === holder)
            return true
    }
    return false
}

// The focus left `item`, a place of the holder's that no longer shows (or
// one of its ancestors): on to the control that now follows that place in
// the Tab order while it is the holder's, else to `fallback`.
function hand_on(holder, item, fallback) {
    const next = item ? item.nextItemInFocusChain(true) : null
    const target = next && next !== item && shown_in(holder, next) ? next : fallback
    target.forceActiveFocus(Qt.TabFocusReason)
}
