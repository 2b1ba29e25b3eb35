.pragma library

// The top-left corner of `item` in window coordinates, summed up the parent
// chain. Called from a binding, it reads every ancestor's x and y, so a move
// anywhere above the item evaluates the binding again.
function of(item) {
    let x = 0
    let y = 0
    for (let node = item; node; node = node.parent) {
        x += node.x
        y += node.y
    }
    return { "x": x, "y": y }
}
