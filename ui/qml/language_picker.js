.pragma library
.import "root_lists.js" as RootLists
.import "root_numbers.js" as RootNumbers
.import "main_page.js" as MainPage

// The language list popup in its three modes: slot mode (the four language
// chips), venue mode (the venue page's two buttons) and button mode (the
// meeting pages' two buttons, choosing a direction or, in list mode, a row
// of the language pairs). Values from numbers are stored saturated.

// Rows of the slot and venue lists; the pair list's rows are 55 px high in
// a 520 px list, at the tops `aux_number_list` holds.
const row_height = 40
const venue_list_height = 460
const pair_row_height = 55
const pair_list_height = 520

// The side or slot a button or chip asks for.
function toggle(win, side) {
    side = RootNumbers.to_int(side)
    const venue = win.active_page === MainPage.venue
    // The chips stand in for the buttons on the meeting pages.
    if (!venue && win.four_chip_layout)
        return
    if (win.session_active)
        return
    if (venue && side === 0 && RootLists.length(win.venue_source_languages) < 2)
        return
    win.language_picker_slot_mode = false
    win.language_picker_venue = venue
    if (win.language_picker_open && win.language_picker_side === side) {
        win.language_picker_open = false
        return
    }
    win.language_picker_side = side
    win.language_picker_open = true
    win.prepare_language_picker()
}

function open_slot(win, slot) {
    slot = RootNumbers.to_int(slot)
    if (!win.four_chip_layout || win.session_active || win.active_page === MainPage.venue || win.settings_open
            || slot < 0 || slot > 3)
        return
    if (win.language_picker_open && win.language_picker_slot_mode && win.language_picker_slot === slot) {
        win.language_picker_open = false
        return
    }
    win.service_menu_open = false
    win.device_picker_open = false
    win.voice_picker_open = false
    win.language_picker_slot_mode = true
    win.language_picker_venue = false
    win.language_picker_slot = slot
    win.language_picker_open = true
    win.prepare_language_picker()
}

// Highlights the current choice and scrolls it into view; runs on every
// opening, so it computes from the window alone.
function prepare(win) {
    if (win.language_picker_slot_mode) {
        win.language_picker_highlight = RootNumbers.to_int(
            RootLists.entry(win.language_chip_rows, win.language_picker_slot, 0))
        win.language_picker_scroll = 0
        win.scroll_to_language_picker_highlight()
    } else if (win.language_picker_venue) {
        win.language_picker_highlight = Math.max(win.venue_picker_index, 0)
        win.language_picker_scroll = 0
        scroll_to_venue_highlight(win)
    } else {
        prepare_buttons(win)
    }
}

function prepare_buttons(win) {
    const first_side = win.language_picker_side === 0
    if (win.language_list_mode) {
        win.language_picker_highlight = first_side ? win.source_language_row : win.language_pair_index
        win.language_picker_position = first_side ? win.source_language_position : win.target_language_position
    } else {
        win.language_picker_highlight = first_side ? win.direction_index
            : RootNumbers.to_int(1 - win.direction_index)
        const indices = win.language_picker_indices
        const count = RootLists.length(indices)
        win.language_picker_position = !indices || win.language_picker_highlight === indices[0]
            ? 0 : Math.min(Math.max(count - 1, 0), 1)
    }
    win.language_picker_scroll = 0
    win.scroll_to_language_pair_highlight()
}

function scroll_to_venue_highlight(win) {
    win.language_picker_scroll = RootNumbers.scroll_to_row(win.language_picker_scroll,
        win.language_picker_highlight * row_height, row_height, venue_list_height)
}

// Slot mode: the list shows `language_picker_height` less its 14 px of
// padding.
function scroll_to_highlight(win) {
    win.language_picker_scroll = RootNumbers.scroll_to_row(win.language_picker_scroll,
        win.language_picker_highlight * row_height, row_height, win.language_picker_height - 14)
}

// Button mode in list mode only.
function scroll_to_pair_highlight(win) {
    if (!win.language_list_mode)
        return
    const top = Number(RootLists.entry(win.aux_number_list, win.language_picker_highlight, 0))
    win.language_picker_scroll = RootNumbers.scroll_to_row(win.language_picker_scroll, top, pair_row_height,
                                                           pair_list_height)
}

function move_highlight(win, step) {
    step = RootNumbers.to_int(step)
    if (win.language_picker_slot_mode) {
        const count = RootLists.length(win.language_picker_rows)
        if (count === 0)
            return
        win.language_picker_highlight = RootNumbers.wrapped(win.language_picker_highlight, step, count)
        win.scroll_to_language_picker_highlight()
    } else if (win.language_picker_venue) {
        const count = RootLists.length(win.venue_picker_rows)
        if (count === 0)
            return
        win.language_picker_highlight = RootNumbers.wrapped(win.language_picker_highlight, step, count)
        scroll_to_venue_highlight(win)
    } else {
        const indices = win.language_picker_indices
        const count = RootLists.length(indices)
        if (count === 0)
            return
        win.language_picker_position = RootNumbers.wrapped(win.language_picker_position, step, count)
        win.language_picker_highlight = RootNumbers.to_int(
            RootLists.entry(indices, win.language_picker_position, 0))
        if (win.language_list_mode)
            win.scroll_to_language_pair_highlight()
        else
            win.language_picker_scroll = 0
    }
}

function select_option(win, row) {
    row = RootNumbers.to_int(row)
    if (win.language_picker_slot_mode) {
        if (!win.four_chip_layout || win.translation_running || row < 0
                || row >= RootLists.length(win.language_picker_rows))
            return
        win.select_meeting_language(win.language_picker_slot, row)
    } else if (win.language_picker_venue) {
        if (win.venue_running || row < 0 || row >= RootLists.length(win.venue_picker_rows))
            return
        win.change_venue_setting(win.language_picker_side === 0 ? 3 : 4, row)
    } else if (!select_button_row(win, row)) {
        return
    }
    win.language_picker_open = false
}

// Button mode; false when the row is refused and the popup stays.
function select_button_row(win, row) {
    const options = win.language_pair_options
    if (win.translation_running || row < 0 || !options || row >= options.count)
        return false
    const field = win.language_picker_side === 0 ? "speak_choice" : "other_choice"
    const value = RootNumbers.to_int(RootLists.field(options.get(row), field, 0))
    if (value < 0)
        return false
    if (win.language_list_mode) {
        win.set_meeting_language_pair(win.language_picker_side, row)
    } else if (value !== win.direction_index) {
        win.direction_index = value
        win.change_direction(value)
    }
    return true
}
