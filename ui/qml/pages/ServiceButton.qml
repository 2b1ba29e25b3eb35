import QtQuick
import "window_position.js" as WindowPosition

// The header's first control: the service in use, with a chevron while it
// can be changed (signed in, no session running). It opens and closes the
// service menu and tells the window where it stands, so the menu opens
// under it.
ButtonKeyCell {
    id: cell

    required property MainRoot win

    readonly property bool button_enabled: !win.translation_running && !win.venue_running && win.signed_in
    // The button's corner in the window; reading every ancestor's place,
    // they change with any move above the button.
    readonly property real window_x: WindowPosition.of(button).x
    readonly property real window_y: WindowPosition.of(button).y

    implicitWidth: win.service_pill_width
    implicitHeight: 36

    function toggle_menu() {
        win.service_menu_on_venue = win.active_page === 2
        win.service_menu_flag = false
        win.service_menu_open = !win.service_menu_open
    }

    // Written from a handler: Qt 6.4's qmlcachegen crashes on a rectangle
    // written to the root from a function.
    signal anchor_moved(real x, real y, real width)
    onAnchor_moved: (x, y, width) => cell.win.popup_anchor_rect = Qt.rect(x, y, width, 36)
    function publish_anchor() {
        anchor_moved(window_x, window_y, win.service_pill_width)
    }
    Component.onCompleted: publish_anchor()
    onWindow_xChanged: publish_anchor()
    onWindow_yChanged: publish_anchor()
    onImplicitWidthChanged: publish_anchor()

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
        onClicked: cell.toggle_menu()
    }
}
