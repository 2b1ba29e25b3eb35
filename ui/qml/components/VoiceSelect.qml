import QtQuick
import QtQuick.Layouts

// A settings row with a voice drop-down box. The row draws no list: it
// reports where its box is, asks its owner to open or close the owner's
// list, and shows the open state the owner sets. The keys that open the
// list are taken even while the row is off, so they never act on the page
// behind it. The owner switches the row off with `accepts_input`, not the
// item's `enabled`: the row stays an enabled focus scope, which Qt hands
// the focus to when the box turns off under it.
FocusScope {
    id: voice_select

    property string title
    property string description
    property string value_text
    property bool accepts_input: true
    property bool open: false
    property bool focus_request: false
    signal clicked()
    signal tab_pressed(bool backwards)
    signal anchor_changed(rect anchor)
    // The row hands Tab on itself (`tab_pressed`); the window's LayerStack
    // leaves the key to it.
    readonly property bool takes_tab: true

    // The key card's names for the same members.
    property alias expanded: voice_select.open
    property alias take_focus: voice_select.focus_request

    readonly property bool has_focus: key_element.activeFocus
    readonly property bool highlighted: has_focus || open
    readonly property real text_block_height: labels.text_block_height
    readonly property real box_y: (text_block_height + 24 - 38) / 2
    readonly property real row_height: text_block_height + 25

    implicitHeight: row_height
    height: row_height
    Layout.fillWidth: true
    Layout.minimumHeight: row_height
    Layout.maximumHeight: row_height

    function focus_voice_select() {
        if (accepts_input)
            key_element.forceActiveFocus()
    }

    ReportedRect {
        target: box
        report_width: 260
        report_height: 38
        onReported: (x, y, width, height) => voice_select.anchor_changed(Qt.rect(x, y, width, height))
    }
    // Only a rise asks for the focus; a request already up asks nothing.
    onFocus_requestChanged: {
        if (focus_request)
            focus_voice_select()
    }

    function take_tab(event) {
        event.accepted = true
        tab_pressed(event.key === Qt.Key_Backtab || (event.modifiers & Qt.ShiftModifier) !== 0)
    }

    Keys.onPressed: event => {
        switch (event.key) {
        case Qt.Key_Tab:
        case Qt.Key_Backtab:
            take_tab(event)
            return
        case Qt.Key_Space:
        case Qt.Key_Return:
        case Qt.Key_Enter:
        case Qt.Key_Up:
        case Qt.Key_Down:
            event.accepted = true
            if (accepts_input)
                clicked()
            return
        }
    }

    SelectRowLabels {
        id: labels
        width: voice_select.width
        row_height: voice_select.row_height
        title: voice_select.title
        description: voice_select.description
    }

    Rectangle {
        id: box
        objectName: "box"
        x: voice_select.width - 260
        y: voice_select.box_y
        width: 260
        height: 38
        radius: 8
        color: Theme.surface
        border.width: 1
        border.color: voice_select.highlighted ? Theme.accent : Theme.border
        enabled: voice_select.accepts_input

        Accessible.role: Accessible.ComboBox
        Accessible.name: voice_select.title
        // Switched off, the box is announced off, and says so in its
        // description too.
        Accessible.description: voice_select.accepts_input ? voice_select.value_text
            : voice_select.value_text + Tr.t("（不可用）", " (unavailable)")
        readonly property bool tells_assistive_clients_when_off: true
        // The keys are on the box's key element, which has no node.
        Accessible.focusable: true
        Accessible.focused: key_element.activeFocus
        function accessiblePressAction() {
            if (voice_select.accepts_input)
                voice_select.clicked()
        }

        Rectangle {
            objectName: "focus_halo"
            visible: voice_select.highlighted
            x: -3
            y: -3
            width: 266
            height: 44
            radius: 11
            color: "transparent"
            border.width: 3
            border.color: Theme.accent_border
        }
        Text {
            objectName: "value"
            x: 12
            width: 216
            height: 38
            text: voice_select.value_text
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: voice_select.accepts_input ? Theme.text : Theme.text_muted
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            // The box carries the value.
            Accessible.ignored: true
        }
        IconPath {
            objectName: "chevron"
            x: 238
            y: 16
            width: 10
            height: 5
            view_width: 10
            view_height: 5
            path: "M 0 0 L 5 5 L 10 0 L 8 0 L 5 3 L 2 0 Z"
            stroke_width: 0
            fill_color: Theme.text_muted
        }
        MouseArea {
            objectName: "touch_area"
            anchors.fill: parent
            onClicked: voice_select.clicked()
        }
        FocusScope {
            id: key_element
            objectName: "key_element"
            width: 0
            height: 38
            activeFocusOnTab: true
            // Tab here, before Qt moves the focus along the chain.
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab)
                    voice_select.take_tab(event)
            }
        }
    }
}
