.pragma library

// Reaching the root's items and members from a Quick test.

// The first item named `name` below `item`, depth first; null without one.
function child_named(item, name) {
    for (let i = 0; i < item.children.length; ++i) {
        const child = item.children[i]
        if (child.objectName === name)
            return child
        const found = child_named(child, name)
        if (found)
            return found
    }
    return null
}

// `item` is `holder` or inside it.
function holds(holder, item) {
    for (let step = item; step; step = step.parent) {
        if (step === holder)
            return true
    }
    return false
}

// Writes each member of `values` to `win`, in order.
function assign(win, values) {
    for (const name in values)
        win[name] = values[name]
}
