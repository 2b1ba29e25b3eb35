import QtQuick
import Kelvra.Ui

// A notice line of the guide that exists only while it is `shown`; the
// text wraps and grows downwards.
Loader {
    id: notice

    property bool shown: false
    property string text
    property color color: Theme.text

    width: parent ? parent.width : 0
    active: shown
    visible: active

    sourceComponent: BodyText {
        width: notice.width
        height: implicitHeight
        text: notice.text
        color: notice.color
        font.pixelSize: 14
        wrapMode: Text.WordWrap
    }
}
