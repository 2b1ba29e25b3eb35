.pragma library
.import "root_lists.js" as RootLists
.import "root_numbers.js" as RootNumbers

// Choices of the service menu, the billing card, the node menu and the
// voice picker. A choice the state does not allow changes nothing and
// leaves its popup open; an index is written before its callback, so the
// popup's row follows at once.

// The service menu's keyboard order; 5 is its settings entry.
const service_menu_order = [0, 1, 2, 5, 3]
// The voice picker's built-in rows come first: a saved voice's row is at
// least this for Doubao and for Qwen.
const first_saved_doubao_row = 3
const first_saved_qwen_row = 7
const voice_row_height = 40

function service_allowed(win, service) {
    return RootLists.entry(win.service_available, service, false) === true
}

function select_service(win, service) {
    service = RootNumbers.to_int(service)
    if (service < 0 || service > 3 || !service_allowed(win, service))
        return
    if (win.translation_running || win.venue_running || !win.signed_in)
        return
    if (win.service_menu_on_venue) {
        win.change_venue_setting(2, service)
    } else {
        win.service_index = service
        win.change_service(service)
    }
    win.service_menu_open = false
}

// One step through the order, wrapping; a highlight outside 0..3 counts as
// the settings entry.
function next_service_entry(highlight, down) {
    const known = highlight >= 0 && highlight <= 3
    const position = service_menu_order.indexOf(known ? highlight : 5)
    return service_menu_order[RootNumbers.wrapped(position, down ? 1 : -1, service_menu_order.length)]
}

// Steps over services that cannot be chosen, at most five steps in all.
function move_service_highlight(win, down) {
    let highlight = next_service_entry(win.service_menu_highlight, down)
    for (let extra = 0; extra < 4; ++extra) {
        if (highlight === 5 || service_allowed(win, highlight))
            break
        highlight = next_service_entry(highlight, down)
    }
    win.service_menu_highlight = highlight
}

function select_billing_mode(win, managed) {
    if (!win.signed_in || win.translation_running || win.venue_running)
        return
    win.service_menu_open = false
    win.change_billing_mode(!!managed)
}

// The node applies to the account's service only.
function select_node_preference(win, node) {
    node = RootNumbers.to_int(node)
    if (node < 0 || node > 2 || win.translation_running || win.venue_running || !win.managed_access)
        return
    win.node_preference = node
    win.node_menu_open = false
    win.change_node_preference(node)
}

function select_voice_row(win, row) {
    row = RootNumbers.to_int(row)
    if (row < 0 || row >= RootLists.length(win.voice_picker_labels))
        return
    if (win.voice_picker_target === 4) {
        if (win.venue_running)
            return
        win.change_venue_setting(5, row)
    } else {
        if (win.translation_running)
            return
        choose_meeting_voice(win, row)
    }
    win.voice_picker_open = false
}

function choose_meeting_voice(win, row) {
    const doubao = win.voice_picker_doubao
    if (row >= (doubao ? first_saved_doubao_row : first_saved_qwen_row)) {
        // A saved voice's row without an id chooses nothing.
        const ids = win.voice_picker_ids
        if (row < RootLists.length(ids))
            win.select_saved_voice(doubao, String(RootLists.entry(ids, row, "")))
    } else if (doubao) {
        win.doubao_voice_index = row
        win.change_doubao_voice(row)
    } else {
        win.qwen_voice_index = row
        win.change_qwen_voice(row)
    }
}

// The list shows at most 420 px, less its 14 px of padding, and 40 px less
// in a short window.
function scroll_to_voice_highlight(win) {
    const visible = Math.min(win.current_window_height - 40, 420) - 14
    win.voice_picker_scroll = RootNumbers.scroll_to_row(win.voice_picker_scroll,
        win.voice_picker_highlight * voice_row_height, voice_row_height, visible)
}

// The user closes the voice manager: the program drops what it asked for it.
function close_voice_manager(win) {
    if (!win.voice_manager_open)
        return
    win.voice_manager_open = false
    win.voice_manager_closed()
}

// The user closes the voice creation page: the program shows it no more.
function close_creation_page(win) {
    if (!win.creation_page_open)
        return
    win.creation_page_open = false
    win.creation_page_closed()
}
