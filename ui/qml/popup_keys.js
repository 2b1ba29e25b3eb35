.pragma library
.import "root_lists.js" as RootLists
.import "root_numbers.js" as RootNumbers
.import "settings_page.js" as SettingsPage

// The keys of the four list popups, handled by their key scopes on the
// root. Keys are told apart by key code (arrow keys carry no text, Return
// carries "\r"); Shift+Tab arrives as Backtab. Each handler says whether it
// took the key; any other key goes on through the window's key dispatch.
// Modifiers make no difference except Shift with Tab.

const service_settings_entry = 5
// The service menu's row that chooses nothing.
const service_inert_entry = 4

function is_choose(event) {
    return event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space
}

// -1 for Up, +1 for Down, 0 for any other key.
function vertical_step(event) {
    return event.key === Qt.Key_Up ? -1 : event.key === Qt.Key_Down ? 1 : 0
}

function is_tab(event) {
    return event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab
}

function tab_backward(event) {
    return event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier) !== 0
}

function device_picker_key(win, event) {
    const step = vertical_step(event)
    if (event.key === Qt.Key_Escape) {
        win.device_picker_open = false
    } else if (step !== 0) {
        const count = RootLists.length(win.device_picker_rows)
        if (count > 0)
            win.device_picker_highlight = RootNumbers.to_int(
                RootNumbers.wrapped(win.device_picker_highlight, step, count))
    } else if (is_choose(event)) {
        win.select_device_row(win.device_picker_highlight)
    } else {
        return false
    }
    return true
}

function service_menu_key(win, event) {
    const step = vertical_step(event)
    if (event.key === Qt.Key_Escape) {
        win.service_menu_open = false
    } else if (step !== 0) {
        win.move_service_menu_highlight(step > 0)
    } else if (is_choose(event)) {
        choose_service_entry(win, win.service_menu_highlight)
    } else {
        return false
    }
    return true
}

function choose_service_entry(win, entry) {
    if (entry === service_settings_entry) {
        win.settings_page = SettingsPage.service
        win.settings_open = true
        win.service_menu_open = false
    } else if (entry !== service_inert_entry) {
        // A service that cannot be chosen closes the menu all the same.
        win.select_service(entry)
        win.service_menu_open = false
    }
}

function language_picker_key(win, event) {
    const step = vertical_step(event)
    if (event.key === Qt.Key_Escape)
        win.language_picker_open = false
    else if (step !== 0)
        win.move_language_picker_highlight(step)
    else if (is_tab(event))
        win.move_language_picker_highlight(tab_backward(event) ? -1 : 1)
    else if (is_choose(event))
        win.select_language_option(win.language_picker_highlight)
    else
        return false
    return true
}

function voice_picker_key(win, event) {
    const step = vertical_step(event)
    if (event.key === Qt.Key_Escape) {
        win.voice_picker_open = false
    } else if (is_tab(event)) {
        // The settings window moves its focus on when it sees the request.
        win.voice_picker_in_settings = false
        win.voice_picker_open = false
        win.tab_focus_backward = tab_backward(event)
        win.tab_focus_request = RootNumbers.raised(win.tab_focus_request)
        // The list of an audio devices page row asks that page's rows.
        const target = win.voice_picker_target
        if (target === 1 || target === 2) {
            win.voice_row_focus_target = target
            win.voice_row_first = tab_backward(event)
            win.voice_row_focus_request = RootNumbers.raised(win.voice_row_focus_request)
        }
    } else if (step !== 0) {
        // No rows: the step has no number, and the highlight goes to 0.
        const count = RootLists.length(win.voice_picker_labels)
        win.voice_picker_highlight = RootNumbers.to_int(RootNumbers.wrapped(win.voice_picker_highlight, step, count))
        win.scroll_to_voice_picker_highlight()
    } else if (is_choose(event)) {
        win.select_voice_row(win.voice_picker_highlight)
    } else {
        return false
    }
    return true
}
