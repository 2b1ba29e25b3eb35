import QtQuick
import Kelvra.Ui
import "service_index.js" as ServiceIndex

// One translation service as a radio row: circle (dotted when chosen), name
// over model line, and a status badge. Services not offered yet, a running
// session or a signed-out window make the row inert.
Item {
    id: row

    required property MainRoot win
    required property int service
    required property int row_index

    readonly property var provider_names: ServiceIndex.names.map(name => Tr.t(name[0], name[1]))
    readonly property var model_lines: ServiceIndex.model_names.map(name => Tr.t(name[0], name[1]))
    readonly property bool known: service >= ServiceIndex.doubao && service <= ServiceIndex.qwen
    readonly property string provider_name: known ? provider_names[service] : ""
    readonly property string model_line: known ? model_lines[service] : ""
    readonly property bool available: win !== null && win.service_available[service] === true
    readonly property string coming_soon_text: available ? "" : Tr.t("即将上架", "Coming soon")
    readonly property bool key_configured: win !== null && win.api_key_rows[service] === true
    readonly property bool selectable: available && !win.translation_running && !win.venue_running && win.signed_in
    readonly property bool selected: available && win.service_index === service
    readonly property bool green: coming_soon_text === "" && key_configured
    readonly property string status_text: coming_soon_text !== "" ? coming_soon_text
        : key_configured ? Tr.t("密钥已配置", "Key configured") : Tr.t("未配置", "Not set")
    readonly property int separator: row_index < 3 ? 1 : 0
    readonly property real badge_width: status_measure.implicitWidth + 20
    readonly property real row_height: Math.max(model_text.implicitHeight + 23, 24) + 24 + separator

    function select() {
        if (win)
            win.select_service(service)
    }

    objectName: "ServiceRow"
    // Off while it cannot be chosen, for pointer, keys and assistive
    // clients alike.
    enabled: selectable
    height: row_height
    implicitHeight: row_height

    Rectangle {
        objectName: "hover"
        anchors.fill: parent
        color: row.selectable && touch_area.containsMouse ? Theme.tint_faint : "#00000000"
        Behavior on color {
            ColorAnimation { duration: 150 }
        }
    }
    Rectangle {
        objectName: "separator"
        visible: row.separator === 1
        y: row.height - 1
        width: row.width
        height: 1
        color: Theme.border
    }
    Rectangle {
        objectName: "focus_ring"
        visible: key_scope.activeFocus && FocusLook.keyboard
        anchors.fill: parent
        color: "transparent"
        border.width: 2
        border.color: Theme.accent_translucent
    }
    Rectangle {
        objectName: "radio"
        y: (row.height - row.separator - 18) / 2
        width: 18
        height: 18
        radius: 9
        color: "transparent"
        border.width: 1.5
        border.color: row.selected ? Theme.accent : Theme.tint_strong
        Loader {
            objectName: "dot_slot"
            active: row.selected
            sourceComponent: Rectangle {
                objectName: "selection_dot"
                x: 5
                y: 5
                width: 8
                height: 8
                radius: 4
                color: Theme.accent
            }
        }
    }
    BodyText {
        objectName: "name"
        x: 34
        y: 12
        width: Math.max(0, row.width - 50 - row.badge_width)
        height: 21
        font.pixelSize: 14
        elide: Text.ElideRight
        color: Theme.text
        text: row.provider_name
        Accessible.ignored: true
    }
    BodyText {
        id: model_text
        objectName: "model"
        x: 34
        y: 35
        width: Math.max(0, row.width - 50 - row.badge_width)
        font.pixelSize: 12
        wrapMode: Text.Wrap
        color: Theme.text_muted
        text: row.model_line
        Accessible.ignored: true
    }
    Text {
        id: status_measure
        visible: false
        font.pixelSize: 12
        font.weight: Font.Medium
        text: row.status_text
    }
    Rectangle {
        objectName: "badge"
        x: row.width - row.badge_width
        y: (row.height - row.separator - 24) / 2
        width: row.badge_width
        height: 24
        radius: 12
        color: row.green ? Theme.success_soft : Theme.tint_faint
        Text {
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 12
            font.weight: Font.Medium
            textFormat: Text.PlainText
            color: row.green ? Theme.success : Theme.text_muted
            text: row.status_text
            Accessible.ignored: true
        }
    }
    MouseArea {
        id: touch_area
        anchors.fill: parent
        enabled: row.selectable
        hoverEnabled: true
        onClicked: row.select()
    }
    FocusScope {
        id: key_scope
        objectName: "key_scope"
        width: 0
        height: row.height
        enabled: row.selectable
        activeFocusOnTab: true
        Keys.onPressed: event => {
            if (event.text === " " || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                row.select()
                event.accepted = true
            }
        }
    }

    readonly property bool tells_assistive_clients_when_off: true
    Accessible.role: Accessible.RadioButton
    Accessible.name: provider_name + " · " + model_line + " · " + status_text
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.focusable: selectable
    Accessible.focused: key_scope.activeFocus
    function accessiblePressAction() {
        if (row.selectable)
            row.select()
    }
}
