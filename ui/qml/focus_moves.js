.pragma library

// Where the keys go after an action took away the control that had them,
// reached through the screen of the layer that shows it (null while that
// layer is empty). Each returns whether a control took them.

// The settings panel's first control, while it is open.
function focus_settings_panel(panel) {
    if (panel === null)
        return false
    panel.focus_settings_window_input()
    return true
}

// The meeting's start button, where the view shows it on.
function focus_start_button(main_view) {
    return main_view !== null && main_view.focus_start_button()
}

// The sidebar's entry of the page shown.
function focus_page_entry(main_view) {
    return main_view !== null && main_view.focus_page_entry()
}

// The history's record at `row` (or the last one), else its search field,
// else the empty page's button.
function focus_record_row(main_view, row) {
    return main_view !== null && main_view.focus_record_row(row)
}
