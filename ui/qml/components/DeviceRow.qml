import QtQuick

// A settings row naming the chosen audio device: caption and description
// on the left, the device box on the right, optionally the input level
// meter between them. The box opens nothing itself; the page decides what
// a click does.
Item {
    id: row

    property string label
    property string description
    property string value
    property bool show_level: false
    property bool level_active: false
    property real level: 0
    signal clicked()

    readonly property bool has_focus: key_element.activeFocus
    readonly property real text_width: Math.max(0, width - (show_level ? 315 : 276))
    // An empty description still takes its line.
    readonly property real description_height: description_text.implicitHeight
    readonly property real row_height: Math.max(description_height + 23, 38) + 25

    implicitHeight: row_height
    height: row_height

    Rectangle {
        objectName: "divider"
        y: row.row_height - 1
        width: row.width
        height: 1
        color: Theme.border
    }

    BodyText {
        objectName: "caption"
        y: 12
        width: row.text_width
        height: 21
        text: row.label
        font.pixelSize: 14
        color: Theme.text
        elide: Text.ElideRight
    }

    BodyText {
        id: description_text
        objectName: "description"
        y: 35
        width: row.text_width
        height: row.description_height
        text: row.description
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }

    Loader {
        objectName: "level_slot"
        active: row.show_level
        x: row.width - 299
        y: (row.row_height - 1 - 14) / 2
        width: 23
        height: 14
        sourceComponent: LevelMeter {
            objectName: "level_meter"
            active: row.level_active
            level: row.level
        }
    }

    Rectangle {
        id: box
        objectName: "box"
        x: row.width - 260
        y: (row.row_height - 1 - 38) / 2
        width: 260
        height: 38
        radius: 8
        color: touch_area.containsMouse ? Theme.tint_faint : Theme.surface
        border.width: 1
        border.color: Theme.border

        Accessible.role: Accessible.Button
        Accessible.name: row.label + ": " + row.value
        // The keys are on the box's key element, which has no node.
        Accessible.focusable: true
        Accessible.focused: key_element.activeFocus
        function accessiblePressAction() {
            row.clicked()
        }

        Rectangle {
            objectName: "focus_halo"
            visible: row.has_focus
            x: -3
            y: -3
            width: 266
            height: 44
            radius: 12
            color: "transparent"
            border.width: 3
            border.color: Theme.accent_border
        }
        Text {
            objectName: "value"
            x: 12
            width: 218
            height: 38
            text: row.value
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        ChevronDown {
            x: 236
            y: 16
            width: 10
            height: 6
        }
        MouseArea {
            id: touch_area
            objectName: "touch_area"
            anchors.fill: parent
            hoverEnabled: true
            onClicked: {
                key_element.forceActiveFocus()
                row.clicked()
            }
        }
        FocusScope {
            id: key_element
            objectName: "key_element"
            width: 0
            height: 38
            activeFocusOnTab: true
            Keys.forwardTo: [activation_keys]
        }
        ActivationKeys {
            id: activation_keys
            onActivated: row.clicked()
        }
    }
}
