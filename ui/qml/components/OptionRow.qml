import QtQuick
import "layer_focus.js" as LayerFocus

// The selectable row of pick lists and menus: a title, an optional second
// line, an optional key icon, and while the row is the chosen one a check
// mark on an accent tint; the keyboard's row (focused or `highlighted`)
// has the ring instead, so the two never look alike. A pointer click, Space, Return or a screen reader's press activate
// it once through `clicked`; a disabled row shows no tint and ignores them
// all, while its ring still follows `highlighted`.
Rectangle {
    id: row

    property string title
    property string subtitle
    property bool selected: false
    property bool highlighted: false
    property bool muted: false
    property bool show_key_icon: false
    property bool fill_width: false
    signal clicked()

    readonly property bool has_subtitle: subtitle.length > 0
    readonly property bool keyboard_focused: activeFocus
    readonly property bool ring_visible: keyboard_focused || highlighted
    readonly property real icon_y: has_subtitle ? 18.5 : 11
    readonly property real title_x: show_key_icon ? 38 : 10
    readonly property real title_natural_width: title_text.implicitWidth
    readonly property real subtitle_natural_width: has_subtitle ? subtitle_text.implicitWidth : 0
    // The narrowest the row lays out without cutting its texts; 38 on the
    // right stay free for the check mark.
    readonly property real minimum_width: fill_width ? 0
        : (show_key_icon ? 76 : 48) + Math.max(title_natural_width, subtitle_natural_width)
    readonly property string accessible_label: title + (has_subtitle ? " · " + subtitle : "")
        + (selected ? " · " + Tr.t("已选择", "Selected") : "")

    implicitWidth: minimum_width
    height: has_subtitle ? 55 : 40
    implicitHeight: height
    radius: 8
    color: !enabled ? "transparent" : touch_area.pressed ? Theme.tint_light
        : touch_area.containsMouse ? Theme.tint_faint : selected ? Theme.accent_soft : "transparent"
    activeFocusOnTab: true
    Keys.forwardTo: [activation_keys]

    Accessible.role: Accessible.Button
    // Off is said to assistive clients (button_accessibility.h).
    readonly property bool tells_assistive_clients_when_off: true
    Accessible.name: accessible_label
    // The keyboard's row while the keys are on a scope that moves the
    // highlight, which is no node itself.
    Accessible.focused: highlighted && LayerFocus.steers_highlight(Window.activeFocusItem)
    // The accessibility press (see AppButton).
    function accessiblePressAction() {
        activate()
    }

    function activate() {
        if (row.enabled)
            row.clicked()
    }

    Rectangle {
        objectName: "focus_ring"
        visible: row.ring_visible && FocusLook.keyboard
        width: row.width
        height: row.height
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: Theme.accent_translucent
    }

    Loader {
        objectName: "key_icon"
        active: row.show_key_icon
        x: 10
        y: row.icon_y
        width: 18
        height: 18
        sourceComponent: IconPath {
            path: "M 8 11 Q 6.3431 11 5.1716 12.1716 Q 4 13.3431 4 15 Q 4 16.6569 5.1716 17.8284"
                + " Q 6.3431 19 8 19 Q 9.6569 19 10.8284 17.8284 Q 12 16.6569 12 15"
                + " Q 12 13.3431 10.8284 12.1716 Q 9.6569 11 8 11"
                + " M 10.8 12.2 L 19 4 M 16 7 L 19 10 M 14 9 L 16 11"
            stroke_color: Theme.text
        }
    }

    Text {
        id: title_text
        objectName: "title"
        x: row.title_x
        y: row.has_subtitle ? 8 : 9.5
        width: row.fill_width ? Math.max(0, row.width - row.title_x - 38) : implicitWidth
        height: 21
        text: row.title
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: row.selected ? Font.Medium : Font.Normal
        color: row.enabled && !row.muted ? Theme.text : Theme.text_muted
        // Set, so a right-to-left name (Arabic) starts where the others do.
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        // The row carries the title in its name.
        Accessible.ignored: true
    }

    Text {
        id: subtitle_text
        objectName: "subtitle"
        visible: row.has_subtitle
        // Under the title, so a key icon never overlaps it.
        x: row.title_x
        y: 29
        width: row.fill_width ? Math.max(0, row.width - row.title_x - 38) : implicitWidth
        height: 18
        text: row.subtitle
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Theme.text_muted
        horizontalAlignment: Text.AlignLeft
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    Loader {
        objectName: "check_mark"
        active: row.selected
        x: row.width - 28
        y: row.icon_y
        width: 18
        height: 18
        sourceComponent: StatusCheckIcon {
            stroke_color: Theme.accent
        }
    }

    MouseArea {
        id: touch_area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            if (!row.enabled)
                return
            row.forceActiveFocus()
            row.clicked()
        }
    }

    ActivationKeys {
        id: activation_keys
        onActivated: row.activate()
    }
}
