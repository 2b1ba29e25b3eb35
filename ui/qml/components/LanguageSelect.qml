import QtQuick
import QtQuick.Shapes

// A compact select showing a grey caption and a value side by side, with a
// chevron while `expandable`. It reports activation through `clicked`; the
// list it opens belongs to the host. `expandable` is the item's `enabled`:
// pointer, focus and keys stop with it.
Item {
    id: select

    property string label
    property string value
    property alias expandable: select.enabled
    property bool open: false
    property bool focus_ring_visible: false
    property real spacing: 6
    property real horizontal_padding: 10
    property bool align_start: false
    signal clicked()

    // The same members under their other names.
    property alias label_text: select.label
    property alias value_text: select.value
    property alias has_focus: select.focus_ring_visible
    property alias padding: select.horizontal_padding

    // Measured on copies, never on the drawn texts: the value's drawn width
    // follows the select's, which its host may take from these.
    readonly property real preferred_width: 2 * horizontal_padding + caption_measure.text_width
        + value_measure.text_width + spacing + (expandable ? 14 + spacing : 0)
    // The value's own width, before any eliding.
    readonly property real value_width: value_measure.text_width
    readonly property real content_start: align_start ? horizontal_padding
        : horizontal_padding + Math.max(0, (width - preferred_width) / 2)

    implicitWidth: preferred_width
    implicitHeight: 36
    height: 36
    activeFocusOnTab: true
    Keys.forwardTo: [activation_keys]
    onActiveFocusChanged: focus_ring_visible = activeFocus

    Accessible.role: Accessible.Button
    // Off is said to assistive clients (button_accessibility.h).
    readonly property bool tells_assistive_clients_when_off: true
    Accessible.name: label + " " + value
    // The accessibility press (see AppButton).
    function accessiblePressAction() {
        activate()
    }

    function activate() {
        if (expandable)
            clicked()
    }

    LabelMeasure {
        id: caption_measure
        text: select.label
        font_size: 14
        font_weight: Font.Normal
    }
    LabelMeasure {
        id: value_measure
        text: select.value
        font_size: 14
        font_weight: Font.Medium
    }
    Rectangle {
        objectName: "background"
        anchors.fill: parent
        radius: 8
        color: select.expandable && (select.open || touch_area.containsMouse) ? Theme.tint_faint : "transparent"
    }
    Rectangle {
        objectName: "focus_ring"
        visible: select.focus_ring_visible && FocusLook.keyboard
        x: -3
        y: -3
        width: select.width + 6
        height: 42
        radius: 12
        color: "transparent"
        border.width: 3
        border.color: Theme.accent_border
    }
    Text {
        id: caption
        objectName: "caption"
        x: select.content_start
        width: implicitWidth
        height: 36
        text: select.label
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.Normal
        color: Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        // The select carries both texts in its name.
        Accessible.ignored: true
    }
    Text {
        id: value_label
        objectName: "value"
        x: caption.x + caption.width + select.spacing
        // Elided when the select is narrower than its texts. The copy's
        // width, not this text's implicit one: an elided text's implicit
        // width follows its width, a loop in the Chinese fonts.
        width: Math.max(0, Math.min(value_measure.text_width, select.width - x - select.horizontal_padding
                                                   - (select.expandable ? 14 + select.spacing : 0)))
        elide: Text.ElideRight
        height: 36
        text: select.value
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.Medium
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    Loader {
        objectName: "chevron"
        active: select.expandable
        x: value_label.x + value_label.width + select.spacing
        width: 14
        height: 36
        sourceComponent: Item {
            IconPath {
                y: 11
                width: 14
                height: 14
                path: "M 6 9 L 12 15 L 18 9"
                stroke_color: Theme.text_muted
                cap_style: ShapePath.RoundCap
            }
        }
    }
    MouseArea {
        id: touch_area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            select.forceActiveFocus()
            select.clicked()
        }
    }
    ActivationKeys {
        id: activation_keys
        onActivated: select.clicked()
    }
}
