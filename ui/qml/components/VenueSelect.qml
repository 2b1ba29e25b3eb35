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

    // Options are outside text (device and language names): shown as they
    // are, never as markup.
    delegate: Controls.ItemDelegate {
        id: option

        required property int index
        required property var modelData

        width: ListView.view ? ListView.view.width : 0
        text: modelData
        font.weight: select.currentIndex === index ? Font.DemiBold : Font.Normal
        highlighted: select.highlightedIndex === index
        hoverEnabled: select.hoverEnabled
        contentItem: Text {
            text: option.text
            textFormat: Text.PlainText
            font: option.font
            color: option.highlighted ? option.palette.highlightedText : option.palette.text
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
    }

    // The toolkit's own (light) scheme, and a dark one while the program is
    // dark, so the box and its list read on the dark cards. The texts are
    // set per group, so a disabled box stays greyed in both.
    SystemPalette {
        id: light_scheme
    }
    SystemPalette {
        id: light_disabled
        colorGroup: SystemPalette.Disabled
    }
    palette.button: Theme.dark ? Theme.field_fill : light_scheme.button
    palette.mid: Theme.dark ? "#3d3d3d" : light_scheme.mid
    palette.window: Theme.dark ? Theme.surface_raised : light_scheme.window
    palette.highlight: Theme.dark ? Theme.accent : light_scheme.highlight
    palette.light: Theme.dark ? "#454545" : light_scheme.light
    palette.midlight: Theme.dark ? "#505050" : light_scheme.midlight
    palette.active.buttonText: Theme.dark ? Theme.text : light_scheme.buttonText
    palette.inactive.buttonText: Theme.dark ? Theme.text : light_scheme.buttonText
    palette.disabled.buttonText: Theme.dark ? Theme.text_faint : light_disabled.buttonText
    palette.active.text: Theme.dark ? Theme.text : light_scheme.text
    palette.inactive.text: Theme.dark ? Theme.text : light_scheme.text
    palette.disabled.text: Theme.dark ? Theme.text_faint : light_disabled.text
    palette.highlightedText: Theme.dark ? Theme.text : light_scheme.highlightedText
    // The list lives in the window's overlay, out of the box's palette:
    // it takes the same scheme, so an open list follows a scheme switch.
    popup.palette.window: palette.window
    popup.palette.base: Theme.dark ? Theme.surface_raised : light_scheme.base
    popup.palette.button: palette.button
    popup.palette.highlight: palette.highlight
    popup.palette.light: palette.light
    popup.palette.midlight: palette.midlight
    popup.palette.mid: palette.mid
    popup.palette.text: Theme.dark ? Theme.text : light_scheme.text
    popup.palette.windowText: Theme.dark ? Theme.text : light_scheme.windowText
    popup.palette.buttonText: Theme.dark ? Theme.text : light_scheme.buttonText
    popup.palette.highlightedText: palette.highlightedText

    Accessible.role: Accessible.ComboBox
    Accessible.name: accessible_label
    Accessible.description: value_text
}
