.pragma library

// Where the configuration coach's card goes: beside the rectangle its step
// explains (below it on the first step, above it after), within the
// window's margins, under the session header and never over the start card
// at the window's foot unless its target is in that card (the Monitor,
// which the footer may put on its second row); the top margin wins on a
// window too short for all of it.

// The microphone chip sits 10 px into the start card's body, on its first
// row in either form (SessionCard.qml).
const chip_inset = 10

function target(win, step) {
    if (step === 0)
        return win.coach_target_devices
    return step === 1 ? win.coach_target_meeting_app : win.coach_target_monitor
}

// The top of the start card, found by its microphone chip; NaN while the
// chip has reported nothing.
function start_card_top(win) {
    const chip = win.venue_input_chip_rect
    return chip && chip.width > 0 ? chip.y - chip_inset : NaN
}

// The highest the card goes: 8 under the session header, which is one row
// of 52, or grows by the languages' own row (36 and its 8 margin) or by the
// direction chips' rows (each chip 36 high about the middle it reports).
function top_margin(win) {
    let header = win.language_bar_second_row ? 52 + 36 + 8 : 52
    if (win.four_chip_layout) {
        const middles = win.language_chip_tops || []
        for (let i = 0; i < middles.length; ++i)
            header = Math.max(header, Number(middles[i]) + 18 + 8)
    }
    return header + 8
}

function card_x(target_rect, window_width, card_width) {
    const right = window_width - card_width - 24
    return Math.max(24, isNaN(target_rect.x) ? right : Math.min(target_rect.x, right))
}

// The first step goes below the rows it explains while it fits above the
// start card, else above them while that leaves the header's margin, else
// as low as the start card allows; later steps go above their target.
function card_y(step, target_rect, window_height, card_height, start_top, top) {
    const target_in_start_card = !isNaN(start_top) && target_rect.y >= start_top
    const floor = isNaN(start_top) || target_in_start_card ? Infinity : start_top - 12
    const lowest = Math.min(window_height - 20, floor) - card_height
    if (isNaN(target_rect.y))
        return Math.max(top, lowest)
    const below = target_rect.y + target_rect.height + 12
    const above = target_rect.y - card_height - 12
    if (step === 0) {
        if (below <= lowest)
            return below
        if (above >= top)
            return above
    }
    return Math.max(top, Math.min(step === 0 ? lowest : above, lowest))
}
