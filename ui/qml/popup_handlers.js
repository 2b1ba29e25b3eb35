.pragma library

// What the window installs on the node menu and on the audio cable guide
// when it creates them.

function install_node_menu(win, menu) {
    menu.key_handler = event => node_menu_key(win, event)
    // The menu has the keys from its creation on.
    menu.key_scope.forceActiveFocus()
    menu.dismiss_request.connect(() => {
        win.node_menu_open = false
    })
    menu.row_request.connect(row => {
        win.select_node_preference(row)
    })
}

// Escape closes, Down and Up move within the three rows, Return and Space
// choose; modifiers are not looked at. Any other key is left to the parent.
function node_menu_key(win, event) {
    if (event.key === Qt.Key_Escape) {
        win.node_menu_open = false
    } else if (event.key === Qt.Key_Down) {
        win.node_menu_highlight = Math.min(win.node_menu_highlight + 1, 2)
        return true
    } else if (event.key === Qt.Key_Up) {
        win.node_menu_highlight = Math.max(win.node_menu_highlight - 1, 0)
        return true
    } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.text === " ") {
        win.select_node_preference(win.node_menu_highlight)
    } else {
        return false
    }
    return true
}

function install_driver_setup_page(win, page) {
    // The guide gives the focus back itself as it goes.
    page.setup_done_request.connect(() => {
        win.audio_setup_open = false
    })
    page.setup_skip_request.connect(() => {
        win.audio_setup_open = false
        win.confirm_audio_setup()
    })
}
