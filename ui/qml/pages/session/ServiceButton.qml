import QtQuick
import "main_page.js" as MainPage

// The header's first control: the service in use, with a chevron while it
// can be changed (signed in, no session running). It opens and closes the
// service menu and tells the window where it stands, so the menu opens
// under it.
ButtonKeyCell {
    id: cell

    required property MainRoot win

    // Off for the whole session, one that is starting too: the pill leaves
    // the chevron's room on the same condition (session_active).
    readonly property bool button_enabled: !win.session_active && !win.translation_running && !win.venue_running
                                           && win.signed_in

    implicitWidth: win.service_pill_width
    implicitHeight: 36

    function toggle_menu() {
        win.service_menu_on_venue = win.active_page === MainPage.venue
        win.service_menu_flag = false
        win.service_menu_open = !win.service_menu_open
    }

    ReportedRect {
        target: button
        report_width: cell.win.service_pill_width
        report_height: 36
        onReported: (x, y, width, height) => cell.win.popup_anchor_rect = Qt.rect(x, y, width, height)
    }
    AppButton {
        id: button
        objectName: "service_button"
        anchors.fill: parent
        text: cell.win.current_service_name
        disabled: !cell.button_enabled
        // Inert, not dimmed: the name stays readable during a session.
        opacity: 1
        align_start: true
        show_chevron: cell.button_enabled
        label_end_inset: show_chevron ? 28 : 0
        label_font_size: 16
        label_font_weight: Font.DemiBold
        focus: true
        onClicked: {
            // A click moves the focus here too, as Tab would.
            forceActiveFocus()
            cell.toggle_menu()
        }
    }
}
