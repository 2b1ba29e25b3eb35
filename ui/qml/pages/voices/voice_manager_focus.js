.pragma library
.import "root_numbers.js" as RootNumbers

// The voice manager's own Tab cycle. The page remembers the area that last
// held the keys as a zone: 0 close, 1 to 3 the Doubao query form, the list
// (4 for Doubao, 3 for Qwen), 5 "Prepare reference audio", 99 and 100 the
// postpaid confirmation's buttons. Rows come and go with scrolling, so
// the page moves the keys by asking the owning part to take them.

const row_height = 72

function go_to_zone(page, zone) {
    page.focus_zone = zone
    page.requested_zone = zone
    page.zone_focus_request = RootNumbers.raised(page.zone_focus_request)
}

// Makes `row` the list's current row, scrolls it fully into view and asks
// it to take the keys.
function scroll_to_row(page, view, row) {
    row = RootNumbers.to_int(row)
    page.focus_zone = page.list_zone
    page.focused_row = row
    const offset = view.originY - view.contentY
    const wanted = RootNumbers.scroll_to_row(offset, row_height * row, row_height, view.height)
    if (wanted !== offset)
        view.contentY = view.originY - wanted
    page.row_focus_request = RootNumbers.raised(page.row_focus_request)
}

function enter_list_forward(page) {
    if (page.row_count > 0)
        page.scroll_voice_list_to_row(0)
    else if (page.prepare_enabled)
        page.focus_prepare()
    else
        page.focus_close()
}

function leave_list_backward(page) {
    if (!page.provider_doubao)
        page.focus_close()
    else
        go_to_zone(page, page.query_enabled ? 3 : 2)
}

function to_last_row_or_above(page) {
    if (page.row_count === 0)
        leave_list_backward(page)
    else
        page.scroll_voice_list_to_row(page.row_count - 1)
}

// Tab (forward) or Shift+Tab (backward) anywhere in the page; the first
// rule that matches moves the keys.
function tab(page, backward) {
    const zone = page.focus_zone
    const rows = page.row_count
    if (zone === 5) {
        if (backward)
            to_last_row_or_above(page)
        else
            page.focus_close()
        return
    }
    if (page.pending_voice_id !== "") {
        const second_usable = zone === 99 && !page.busy && !page.translation_running
        go_to_zone(page, second_usable ? 100 : 99)
        return
    }
    if (zone === page.list_zone) {
        if (backward) {
            if (page.focused_row < 1)
                leave_list_backward(page)
            else
                page.scroll_voice_list_to_row(page.focused_row - 1)
        } else if (page.focused_row + 1 < rows) {
            page.scroll_voice_list_to_row(page.focused_row + 1)
        } else if (page.prepare_enabled) {
            page.focus_prepare()
        } else {
            page.focus_close()
        }
        return
    }
    if (backward) {
        if (zone === 0) {
            if (page.prepare_enabled)
                page.focus_prepare()
            else
                to_last_row_or_above(page)
        } else if (page.provider_doubao && zone === 3) {
            go_to_zone(page, 2)
        } else if (page.provider_doubao && zone === 2) {
            go_to_zone(page, 1)
        } else {
            page.focus_close()
        }
        return
    }
    if (page.provider_doubao && zone === 0)
        go_to_zone(page, 1)
    else if (page.provider_doubao && zone === 1)
        go_to_zone(page, 2)
    else if (page.provider_doubao && zone === 2 && page.query_enabled)
        go_to_zone(page, 3)
    else
        enter_list_forward(page)
}
