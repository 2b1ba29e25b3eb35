.pragma library

// Where the configuration coach's card goes: beside the rectangle its step
// explains (below it on the first step, above it after), within the
// window's margins; the top margin wins on a window too short for both.

function target(win, step) {
    if (step === 0)
        return win.coach_target_devices
    return step === 1 ? win.coach_target_meeting_app : win.coach_target_monitor
}

function card_x(target_rect, window_width, card_width) {
    const right = window_width - card_width - 24
    return Math.max(24, isNaN(target_rect.x) ? right : Math.min(target_rect.x, right))
}

function card_y(step, target_rect, window_height, card_height) {
    const anchor = step === 0 ? target_rect.y + target_rect.height + 12 : target_rect.y - card_height - 12
    const bottom = window_height - card_height - 20
    return Math.max(60, isNaN(anchor) ? bottom : Math.min(anchor, bottom))
}
