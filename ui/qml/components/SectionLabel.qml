import QtQuick
import QtQuick.Layouts

// The bold caption over a section of a settings page. Its height is fixed,
// empty or not, so stacked sections keep one rhythm; the page gives the
// width and the caller the translated text.
Item {
    id: label

    property string text
    property bool first: false

    readonly property real top_spacing: first ? 4 : 20
    readonly property real fixed_height: top_spacing + 20 + 8

    implicitWidth: 0
    implicitHeight: fixed_height
    height: fixed_height
    Layout.fillWidth: true
    Layout.minimumHeight: fixed_height
    Layout.maximumHeight: fixed_height

    BodyText {
        objectName: "caption"
        y: label.top_spacing
        width: label.width
        height: 20
        text: label.text
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Theme.text
        wrapMode: Text.NoWrap
        maximumLineCount: 1
    }
}
