import QtQuick
import QtQuick.Controls as Controls

// The toolkit's combo box where the route and venue rows place a choice:
// the host sets the options, the current index, the enabled flag and the
// accessible label; the popup list and the rest of the look are the
// toolkit's. `picked` follows a user's change of the index, after the index
// has changed.
Controls.ComboBox {
    id: select

    property var options: []
    property string accessible_label
    readonly property string value_text: displayText
    readonly property bool open: popup.visible
    signal picked(int index)

    model: options
    implicitHeight: Math.max(32, implicitContentHeight + topPadding + bottomPadding)
    height: Math.max(32, implicitHeight)
    // The host may make it as narrow as it likes.
    implicitWidth: 0

    onActivated: index => picked(index)

    // The house chevron in place of the style's image: Qt 6.4's tinted
    // image leaks its texture at exit.
    indicator: ChevronDown {
        x: select.mirrored ? select.padding : select.width - width - select.padding
        y: select.topPadding + (select.availableHeight - height) / 2
        // The box keeps the style's colours in both schemes.
        stroke_color: select.palette.buttonText
    }

    Accessible.role: Accessible.ComboBox
    Accessible.name: accessible_label
    Accessible.description: value_text
}
