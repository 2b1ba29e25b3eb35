import QtQuick

// The session status badge: a tone name ("idle", "connecting", "live",
// "danger", "success", compared exactly) picks the colours and the leading
// indicator; the pill is as wide as its texts need.
Item {
    id: pill

    property string tone: "idle"
    property string text
    property string secondary_text
    property bool show_secondary_text: false
    property real radius: 12

    readonly property bool dotted: tone === "live" || tone === "danger" || tone === "success"
    readonly property real label_x: tone === "idle" ? 10 : tone === "connecting" ? 28 : 22
    readonly property real secondary_room: show_secondary_text ? secondary.implicitWidth + 6 : 0

    implicitWidth: label.implicitWidth + 20 + (tone === "idle" ? 0 : tone === "connecting" ? 18 : 12) + secondary_room
    implicitHeight: 24

    Rectangle {
        objectName: "body"
        anchors.fill: parent
        radius: pill.radius
        color: pill.tone === "live" ? Theme.accent_soft
             : pill.tone === "danger" ? Theme.danger_soft
             : pill.tone === "success" ? Theme.success_soft
             : Theme.tint_faint
    }
    Loader {
        objectName: "spinner"
        active: pill.tone === "connecting"
        x: 10
        y: (pill.height - 12) / 2
        sourceComponent: Spinner {
            small: true
            color: Theme.text_muted
        }
    }
    Loader {
        objectName: "dot"
        active: pill.dotted
        x: 10
        y: (pill.height - 6) / 2
        sourceComponent: Rectangle {
            width: 6
            height: 6
            radius: 3
            color: pill.tone === "live" ? Theme.accent : pill.tone === "danger" ? Theme.danger : Theme.success
        }
    }
    Text {
        id: label
        objectName: "label"
        x: pill.label_x
        width: pill.width - pill.label_x - 10 - pill.secondary_room
        height: pill.height
        text: pill.text
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: pill.tone === "live" ? Theme.accent
             : pill.tone === "danger" ? Theme.danger
             : pill.tone === "success" ? Theme.success
             : Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.ignored: text === ""
    }
    Text {
        id: secondary
        objectName: "secondary"
        visible: pill.show_secondary_text
        x: pill.width - width - 10
        width: implicitWidth
        height: pill.height
        text: pill.secondary_text
        textFormat: Text.PlainText
        font.pixelSize: 12
        font.family: "monospace"
        color: Theme.accent
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        // A screen reader skips it while it shows nothing.
        Accessible.ignored: !visible || text === ""
    }
}
