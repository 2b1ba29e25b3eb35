import QtQuick
import "window_position.js" as WindowPosition

// A compact focusable chip: main text, optional " · detail" and a chevron.
// The owner sets `expanded` and places content by the rectangle the chip
// reports, in window coordinates, on creation and on every move or resize.
// While disabled it ignores clicks, keys, focus requests and the
// accessibility press, and dims its main text. Each text is cut with "…"
// at its own width.
Rectangle {
    id: chip

    property string text
    property string detail
    // The name while the chip shows no text (an index outside its list):
    // the host's caption, so the chip is never a nameless control.
    property string fallback_name
    // What a screen reader hears when it differs from the shown text.
    property string spoken_text
    property bool expanded: false
    property bool focus_request: false
    property bool focused: false
    signal clicked()
    signal rect_reported(real x, real y, real width, real height)

    // Measured on copies, never on the drawn texts: their drawn widths
    // follow the chip's, which its host takes from these.
    readonly property real preferred_width: main_measure.text_width + detail_measure.text_width + 40
    readonly property real main_width: {
        const room = width - 40
        if (isNaN(room))
            return main_measure.text_width
        return Math.max(0, detail === "" ? room : Math.min(main_measure.text_width, room))
    }
    readonly property real detail_width: Math.max(0, width - (main_width + 8) - 32)
    readonly property var window_position: WindowPosition.of(chip)

    implicitWidth: preferred_width
    implicitHeight: 32
    radius: 8
    activeFocusOnTab: true
    Keys.forwardTo: [activation_keys]
    onActiveFocusChanged: focused = activeFocus
    color: expanded || touch_area.containsMouse ? Theme.tint_faint : "transparent"

    Accessible.role: Accessible.Button
    // Off is said to assistive clients (button_accessibility.h).
    readonly property bool tells_assistive_clients_when_off: true
    Accessible.name: spoken_text !== "" ? spoken_text
        : text === "" && detail === "" ? fallback_name
        : detail === "" ? text : text + " · " + detail
    // The accessibility press (see AppButton).
    function accessiblePressAction() {
        if (chip.enabled)
            chip.clicked()
    }

    function report() {
        rect_reported(window_position.x, window_position.y, width, 32)
    }
    Component.onCompleted: report()
    onWindow_positionChanged: report()
    onWidthChanged: report()
    onHeightChanged: report()
    onFocus_requestChanged: {
        if (focus_request && enabled)
            chip.forceActiveFocus()
    }

    LabelMeasure {
        id: main_measure
        text: main_text.text
        font_size: 14
        font_weight: Font.Normal
    }
    LabelMeasure {
        id: detail_measure
        text: detail_text.text
        font_size: 14
        font_weight: Font.Normal
    }
    Rectangle {
        objectName: "focus_ring"
        visible: chip.focused && FocusLook.keyboard
        x: -3
        y: -3
        width: chip.width + 6
        height: 38
        radius: 12
        color: "transparent"
        border.width: 3
        border.color: Theme.accent_border
    }
    Text {
        id: main_text
        objectName: "main_text"
        x: 8
        width: chip.main_width
        height: 32
        text: chip.text
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: chip.enabled ? Theme.text : Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        // The chip carries both texts in its name.
        Accessible.ignored: true
    }
    Text {
        id: detail_text
        objectName: "detail_text"
        x: chip.main_width + 8
        width: chip.detail_width
        height: 32
        text: chip.detail === "" ? "" : " · " + chip.detail
        textFormat: Text.PlainText
        font.pixelSize: 14
        color: Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }
    IconPath {
        objectName: "chevron"
        x: chip.width - 26
        y: 7
        width: 18
        height: 18
        path: "M 6 9 L 12 15 L 18 9"
        stroke_color: Theme.text_muted
    }
    MouseArea {
        id: touch_area
        anchors.fill: parent
        hoverEnabled: true
        onClicked: chip.clicked()
    }
    ActivationKeys {
        id: activation_keys
        onActivated: chip.clicked()
    }
}
