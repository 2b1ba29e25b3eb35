.pragma library
.import "root_numbers.js" as RootNumbers

// Where the voice manager puts the keys itself (Tab is the window's). The
// page remembers the area that last held the keys as a zone: 0 close, 1 to
// 3 the Doubao query form, the list (4 for Doubao, 3 for Qwen), 5 "Prepare
// reference audio", 99 and 100 the postpaid confirmation's buttons; it
// moves the keys by asking the owning part to take them.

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
