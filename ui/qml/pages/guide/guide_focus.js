.pragma library

// The stop Tab (or Shift+Tab when `back`) moves to from `stop` among
// `count` stops, wrapping at both ends. With no stops the focus stays.
function next_stop(stop, count, back) {
    const n = Number(count)
    const s = Number(stop)
    if (!isFinite(n) || !isFinite(s) || Math.abs(n) < 0.000001)
        return s
    let target = (s + (back ? n - 1 : 1)) % n
    if (target < 0)
        target += Math.abs(n)
    return Math.max(-2147483648, Math.min(2147483647, Math.round(target)))
}

// True when a phase (a real number) is the given one.
function is_phase(phase, wanted) {
    return Math.abs(phase - wanted) < 0.000001
}

// Where the keys go when what had them before a guide opened is gone: the
// settings panel's first control while it is open, else the meeting's start
// button, else the sidebar's entry of the page shown.
function focus_below(win) {
    if (win.sign_in_required)
        return
    if (win.settings_open)
        win.focus_settings_panel()
    else if (!win.focus_start_button())
        win.focus_page_entry()
}
