import QtQuick

// One saved cloned voice in the voice manager's list: its name, a detail
// line (or why it cannot be used) and "Use this voice". The whole row takes
// the keys too: Return or Space on it uses the voice when its button would.
// The row that last held focus takes it back whenever the page asks, and
// when it is created again while the list is the page's focus area.
Item {
    id: item

    // A row of the window's saved voices: name, detail, voice_id,
    // needs_postpaid_confirmation, compatible, selected.
    property var voice_row: null
    property int row_index: 0
    property int focused_index: 0
    property bool list_focused: false
    property int focus_request: 0
    property bool actions_enabled: true
    property real row_width: 0
    // The page's Tab handler, which sees Tab before the row does.
    property Item key_capture: null
    signal activate()
    signal focused()

    readonly property string display_name: voice_row ? String(voice_row.name) : ""
    readonly property bool compatible: voice_row ? voice_row.compatible === true : false
    readonly property bool in_use: voice_row ? voice_row.selected === true : false
    readonly property bool button_enabled: actions_enabled && compatible && !in_use
    readonly property string button_label: in_use ? Tr.t("使用中", "In use") : Tr.t("使用此音色", "Use this voice")
    readonly property string detail_text: compatible ? (voice_row ? String(voice_row.detail) : "")
                                                     : Tr.t("与当前服务配置不兼容",
                                                            "Incompatible with the current service settings")
    // The row itself, not its button, holds the keys.
    readonly property bool row_has_focus: row_scope.activeFocus && !use_button.activeFocus
    readonly property bool button_has_focus: use_button.activeFocus

    width: row_width
    height: 72
    implicitWidth: Math.max(title.implicitWidth, detail.implicitWidth) + 140
    implicitHeight: 72

    function take_focus_if_remembered() {
        if (list_focused && row_index === focused_index)
            row_scope.forceActiveFocus()
    }

    // A row created again (the list was rebuilt) takes the keys back once
    // the page has asked for them at least once.
    Component.onCompleted: {
        if (focus_request > 0)
            take_focus_if_remembered()
    }
    onFocus_requestChanged: take_focus_if_remembered()

    Rectangle {
        objectName: "divider"
        y: 71
        width: item.width
        height: 1
        color: Theme.border
    }

    FocusScope {
        id: row_scope
        objectName: "row_focus"
        width: item.width
        height: 72
        activeFocusOnTab: true
        Keys.forwardTo: item.key_capture ? [item.key_capture] : []
        Keys.onPressed: event => {
            if (event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter && event.key !== Qt.Key_Space)
                return
            event.accepted = true
            if (item.button_enabled)
                item.activate()
        }
        onActiveFocusChanged: {
            if (activeFocus)
                item.focused()
        }
        // Focus lands on a node a screen reader can name.
        Accessible.role: Accessible.ListItem
        Accessible.name: item.display_name

        MouseArea {
            objectName: "row_press"
            anchors.fill: parent
            onPressed: row_scope.forceActiveFocus()
        }

        Rectangle {
            objectName: "row_focus_ring"
            x: 1
            y: 2
            width: item.width - 18
            height: 68
            radius: 8
            color: "transparent"
            border.width: item.row_has_focus ? 2 : 0
            border.color: Theme.accent_border
        }

        // Title and detail share the spare height of the 48 px column
        // equally, each at the top of its share.
        Item {
            objectName: "text_column"
            readonly property real share: Math.max(0, (48 - 4 - title.implicitHeight - detail.implicitHeight) / 2)
            y: 12
            width: Math.max(0, item.width - 140)
            height: 48

            Text {
                id: title
                objectName: "title"
                width: parent.width
                text: item.display_name
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.Medium
                color: Theme.text
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: text === ""
            }
            Text {
                id: detail
                objectName: "detail"
                y: title.implicitHeight + parent.share + 4
                width: parent.width
                text: item.detail_text
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: item.compatible ? Theme.text_muted : Theme.warning_text
                elide: Text.ElideRight
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: text === ""
            }
        }

        AppButton {
            id: use_button
            objectName: "use_button"
            // The row is the stop: Space or Return on it uses the voice.
            activeFocusOnTab: false
            x: item.width - 128
            y: 12
            width: 112
            height: 36
            large: true
            variant: "secondary"
            text: item.button_label
            disabled: !item.button_enabled
            key_capture: item.key_capture
            onClicked: item.activate()
            onActiveFocusChanged: {
                if (activeFocus)
                    item.focused()
            }
        }
    }
}
