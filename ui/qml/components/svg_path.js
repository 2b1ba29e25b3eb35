.pragma library

// Rewrites absolute SVG path data given in a view box into item pixels.
// Shapes would scale the stroke with a transform; scaling the points keeps
// the stroke width in screen pixels at any box size. Arcs are scaled by
// their radii, which holds for the unrotated arcs the icons use.
const arity = { "M": 2, "L": 2, "Q": 4, "C": 6, "A": 7, "Z": 0 }

function scaled(data, sx, sy) {
    if (!data || !isFinite(sx) || !isFinite(sy))
        return ""
    const tokens = data.match(/[A-Za-z]|-?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?/g) || []
    const out = []
    let command = ""
    let index = 0
    for (const token of tokens) {
        if (/^[A-Za-z]$/.test(token)) {
            command = token.toUpperCase()
            index = 0
            out.push(command)
            continue
        }
        const n = arity[command] || 2
        const slot = index % n
        let value = Number(token)
        if (command === "A") {
            // rx ry rotation large-arc sweep x y
            if (slot === 0 || slot === 5)
                value *= sx
            else if (slot === 1 || slot === 6)
                value *= sy
        } else {
            value *= slot % 2 === 0 ? sx : sy
        }
        out.push(String(Math.round(value * 10000) / 10000))
        ++index
    }
    return out.join(" ")
}

// The value of `key` in `table`, or "" when the table has no own entry for
// it; names come from outside, so inherited members never match.
function lookup(table, key) {
    return Object.prototype.hasOwnProperty.call(table, key) ? table[key] : ""
}

// A colour as SVG paint and its opacity: "none" when fully transparent.
function paint(color) {
    if (!color || color.a === 0)
        return "none"
    const channel = value => Math.round(value * 255)
    return "rgb(" + channel(color.r) + "," + channel(color.g) + "," + channel(color.b) + ")"
}

// An SVG document of one path already in item pixels (see scaled), for an
// item of `width` x `height` on a screen of `pixel_ratio`, as a data URL;
// caps and joins by their SVG names. The document's own size is in the
// screen's pixels.
function image_source(data, width, height, pixel_ratio, stroke, stroke_width, fill, cap, join) {
    const document = "<svg xmlns='http://www.w3.org/2000/svg' width='" + Math.ceil(width * pixel_ratio)
        + "' height='" + Math.ceil(height * pixel_ratio)
        + "' viewBox='0 0 " + width + " " + height + "'><path d='" + data
        + "' fill='" + paint(fill) + "' fill-opacity='" + (fill ? fill.a : 0)
        + "' fill-rule='nonzero' stroke='" + paint(stroke) + "' stroke-opacity='" + (stroke ? stroke.a : 0)
        + "' stroke-width='" + stroke_width + "' stroke-linecap='" + cap + "' stroke-linejoin='" + join
        + "' stroke-miterlimit='4'/></svg>"
    return "data:image/svg+xml;utf8," + encodeURIComponent(document)
}
