import QtQuick
import QtQuick.Controls as Controls

// The house drop-down where the route and venue rows place a choice, over
// the toolkit's combo box for its keys and list: the host sets the options,
// the index it shows, the enabled flag and the accessible label. `picked`
// follows a user's change of the index, after the index has changed.
Controls.ComboBox {
    id: select

    property var options: []
    property string accessible_label
    // The index the host says is chosen. The toolkit resets its index when
    // the options are replaced, even by an equal-length list, so the box
    // goes back to this one after every replacement.
    property int shown_index: -1
    readonly property string value_text: displayText
    readonly property bool open: popup.visible
    signal picked(int index)

    function show_host_index() {
        currentIndex = shown_index
    }

    model: options
    implicitHeight: 34
    height: Math.max(32, implicitHeight)
    // The host may make it as narrow as it likes.
    implicitWidth: 0
    leftPadding: 12
    rightPadding: 12 + 10 + 8
    topPadding: 0
    bottomPadding: 0
    font.pixelSize: 14

    onActivated: index => picked(index)
    onShown_indexChanged: show_host_index()
    onModelChanged: show_host_index()
    onCountChanged: show_host_index()
    Component.onCompleted: show_host_index()

    background: Rectangle {
        objectName: "box"
        radius: 8
        color: select.enabled ? Theme.surface : Theme.field_fill
        border.width: 1
        border.color: select.visualFocus || select.open ? Theme.accent : Theme.border
    }

    // Device and language names are outside text: plain, and cut with an
    // ellipsis before the chevron.
    contentItem: Text {
        objectName: "value"
        text: select.displayText
        textFormat: Text.PlainText
        font: select.font
        color: select.enabled ? Theme.text : Theme.text_faint
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }

    indicator: ChevronDown {
        objectName: "chevron"
        x: select.mirrored ? 12 : select.width - width - 12
        y: (select.height - height) / 2
        stroke_color: select.enabled ? Theme.icon : Theme.text_faint
    }

    delegate: Controls.ItemDelegate {
        id: option

        required property int index
        required property var modelData

        width: ListView.view ? ListView.view.width : 0
        // The list is where a long name reads whole: it wraps, the row grows.
        height: Math.max(32, implicitContentHeight + 12)
        leftPadding: 12
        rightPadding: 12
        text: modelData
        font.pixelSize: 14
        font.weight: select.currentIndex === index ? Font.DemiBold : Font.Normal
        highlighted: select.highlightedIndex === index
        hoverEnabled: select.hoverEnabled
        background: Rectangle {
            radius: 6
            color: option.highlighted || option.hovered ? Theme.tint_light : "transparent"
        }
        contentItem: Text {
            text: option.text
            textFormat: Text.PlainText
            font: option.font
            color: Theme.text
            wrapMode: Text.Wrap
            verticalAlignment: Text.AlignVCenter
        }
    }

    popup.y: select.height + 4
    popup.padding: 4
    popup.background: Rectangle {
        radius: 8
        color: Theme.surface_raised
        border.width: 1
        border.color: Theme.border
    }

    // Drawn off by its host (a meeting running): told to assistive clients.
    readonly property bool tells_assistive_clients_when_off: true
    Accessible.role: Accessible.ComboBox
    Accessible.name: accessible_label
    Accessible.description: value_text
}
