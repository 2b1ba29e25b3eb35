.pragma library

// Where an item stands against the window's layers (LayerSlots): the pure
// half of LayerStack.

// `item` is `holder` or inside it.
function holds(holder, item) {
    for (let step = item; step; step = step.parent) {
        if (step === holder)
            return true
    }
    return false
}

// `item` is one of `holder`'s ancestors: the window's own scopes.
function encloses(holder, item) {
    for (let step = holder ? holder.parent : null; step; step = step.parent) {
        if (step === item)
            return true
    }
    return false
}

// `item` is part of the layer: its screen or its key scope.
function in_layer(layer, item) {
    return item !== null && (holds(layer, item) || (layer.key_scope !== null && holds(layer.key_scope, item)))
}

// The LayerSlot that holds `item`, or null.
function slot_of(item) {
    for (let step = item; step; step = step.parent) {
        if (step.opener !== undefined && step.holds_keys !== undefined)
            return step
    }
    return null
}

function is_open(layer) {
    return layer.active && layer.item !== null
}

// The top open layer that keeps the keys, or null. Reads each layer's
// state, so a binding on it follows them.
function top_of(layers) {
    let top = null
    for (let i = 0; i < layers.length; ++i) {
        const layer = layers[i]
        if (layer.holds_keys && is_open(layer))
            top = layer
    }
    return top
}

// The open layer below `layer` that keeps the keys, or null.
function below(layers, layer) {
    let found = null
    for (let i = 0; i < layers.length && layers[i] !== layer; ++i) {
        if (layers[i].holds_keys && is_open(layers[i]))
            found = layers[i]
    }
    return found
}

// The layer that holds `item`, or null; a layer still being built holds
// what its content focuses.
function layer_of(layers, item) {
    for (let i = layers.length - 1; i >= 0; --i) {
        if (in_layer(layers[i], item))
            return layers[i]
    }
    return null
}

// `item` and every item up to the window's root show.
function shown(item) {
    for (let step = item; step; step = step.parent) {
        if (!step.visible)
            return false
    }
    return true
}

// A control of the layer that can take the keys now.
function usable(layer, item) {
    return item !== null && in_layer(layer, item) && item.enabled && shown(item)
}

// A Loader: where Qt leaves the focus when the control it built goes,
// never a control itself.
function is_loader(item) {
    return item !== null && item.sourceComponent !== undefined && item.status !== undefined
        && item.asynchronous !== undefined
}

// A key handler that walks Tab itself says so (`walks_tab`).
function walks_tab(handler) {
    return handler !== null && handler.walks_tab === true
}

// A control between the focused item and the layer that walks Tab itself
// (a voice row, a field that hands Tab on).
function takes_tab(layer, item) {
    for (let step = item; step && step !== layer; step = step.parent) {
        if (step.takes_tab === true)
            return true
    }
    return false
}

// The layer's next stop after `from` in the window's Tab order (before it
// when `forward` is false), wrapping round: the window's chain runs through
// every layer, so the walk passes over what is not the layer's. Null when
// the layer has no stop. The bound is the window's stop count at most.
function next_stop(layer, from, forward) {
    let step = from
    let first = null
    for (let count = 0; count < 4000; ++count) {
        const next = step.nextItemInFocusChain(forward)
        if (!next || next === step || next === first)
            return null
        if (usable(layer, next))
            return next
        if (next === from)
            return null
        if (first === null)
            first = next
        step = next
    }
    return null
}

// A key scope that moves a list's highlight (`steers_highlight`): while it
// has the keys, the highlighted row stands for it.
function steers_highlight(item) {
    return item !== null && item.steers_highlight === true
}

// The key scope a layer's screen names for its own keys (a menu's), or null.
function screen_key_scope(layer) {
    const screen = layer.item
    return screen !== null && screen.key_scope !== undefined ? screen.key_scope : null
}

// Where a layer's keys start: its key scope, else its first stop.
function first_stop(layer) {
    if (layer.key_scope !== null && layer.key_scope.enabled)
        return layer.key_scope
    const own = screen_key_scope(layer)
    if (own !== null && own.enabled)
        return own
    return next_stop(layer, layer, true)
}
