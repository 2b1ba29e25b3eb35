import QtQuick
import "svg_path.js" as SvgPath

// One row of a navigation list: optional line icon, one-line label,
// selection and hover tints and a focus ring. Activated by the pointer,
// Space or Return while focused, and the accessibility press; the host
// decides what `selected` is.
Item {
    id: nav_item

    property string icon
    property string text
    property bool selected: false
    property bool focused: false
    signal clicked()

    readonly property bool hovered: touch_area.containsMouse
    readonly property var glyphs: ({
        "wave": "M 4 10 L 4 14 M 8 7 L 8 17 M 12 4 L 12 20 M 16 8 L 16 16 M 20 10 L 20 14",
        "clock": "M 12 3 A 9 9 0 0 1 12 21 A 9 9 0 0 1 12 3 M 12 7 L 12 12 L 15 14",
        "settings": "M 4 6 L 14 6 M 18 6 L 20 6 M 4 12 L 8 12 M 12 12 L 20 12 M 4 18 L 16 18 M 16 4 A 2 2 0 0 0 16 8 A 2 2 0 0 0 16 4 M 10 10 A 2 2 0 0 0 10 14 A 2 2 0 0 0 10 10 M 18 16 A 2 2 0 0 0 18 20 A 2 2 0 0 0 18 16",
        "globe": "M 12 3 A 9 9 0 0 1 12 21 A 9 9 0 0 1 12 3 M 3 12 L 21 12 M 12 3 A 14 14 0 0 1 12 21 M 12 3 A 14 14 0 0 0 12 21",
        "headphones": "M 3 18 L 3 12 A 9 9 0 0 1 21 12 L 21 18 M 21 19 A 2 2 0 0 1 19 21 L 18 21 L 18 15 L 21 15 Z M 3 19 A 2 2 0 0 0 5 21 L 6 21 L 6 15 L 3 15 Z",
        "monitor": "M 5 4 L 19 4 A 2 2 0 0 1 21 6 L 21 14 A 2 2 0 0 1 19 16 L 5 16 A 2 2 0 0 1 3 14 L 3 6 A 2 2 0 0 1 5 4 Z M 8 20 L 16 20 M 12 16 L 12 20",
        "user": "M 12 3 A 4 4 0 0 0 12 11 A 4 4 0 0 0 12 3 M 4 21 L 4 19 A 8 8 0 0 1 20 19 L 20 21",
        "receipt": "M 5 3 L 19 3 L 19 21 L 16 19 L 13 21 L 10 19 L 7 21 L 5 19 Z M 8 8 L 16 8 M 8 12 L 16 12 M 8 16 L 13 16"
    })

    implicitHeight: 36
    activeFocusOnTab: true
    Keys.forwardTo: [activation_keys]
    onActiveFocusChanged: focused = activeFocus

    Accessible.role: Accessible.Button
    Accessible.name: text
    // The accessibility press (see AppButton).
    function accessiblePressAction() {
        nav_item.clicked()
    }

    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: 8
        color: nav_item.selected ? Theme.tint_light : nav_item.hovered ? Theme.tint_faint : "transparent"
    }
    Rectangle {
        objectName: "focus_ring"
        visible: nav_item.focused && FocusLook.keyboard
        anchors.fill: parent
        radius: 8
        color: "transparent"
        border.width: 2
        border.color: Theme.accent_translucent
    }
    IconPath {
        objectName: "icon"
        x: 10
        y: (nav_item.height - 18) / 2
        width: 18
        height: 18
        path: SvgPath.lookup(nav_item.glyphs, nav_item.icon)
        stroke_color: Theme.text
    }
    Text {
        objectName: "label"
        x: nav_item.icon !== "" ? 38 : 10
        width: nav_item.width - 20 - (nav_item.icon !== "" ? 28 : 0)
        height: nav_item.height
        text: nav_item.text
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: nav_item.selected ? Font.Medium : Font.Normal
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
        // The item carries the name.
        Accessible.ignored: true
    }
    MouseArea {
        id: touch_area
        anchors.fill: parent
        hoverEnabled: true
        // A click moves the focus here too, so Tab goes on from what was used.
        onClicked: {
            nav_item.forceActiveFocus()
            nav_item.clicked()
        }
    }
    ActivationKeys {
        id: activation_keys
        onActivated: nav_item.clicked()
    }
}
