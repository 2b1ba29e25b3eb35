import QtQuick
import QtQuick.Layouts

// A settings row with a drop-down box for a meeting language: title and
// description on the left, the box on the right, and under the box, while
// the owner holds `open`, the option panel inside the row, which grows
// around it. The owner decides what a click and a choice mean.
Item {
    id: select

    property string title
    property string description
    property string value_text
    property bool open: false
    property var options: []
    property var option_enabled: []
    property int current_index: 0
    property string hint_text
    property string first_choice_text
    property string second_choice_text
    signal clicked()
    signal option_chosen(int index)

    readonly property bool has_focus: key_element.activeFocus
    readonly property int option_count: options ? options.length : 0
    readonly property real list_height: option_count === 0 ? 82 : Math.min(option_count * 40 + 8, 320)
    readonly property real hint_height: hint_text === "" ? 0 : hint_measure.implicitHeight + 17
    readonly property real panel_height: list_height + hint_height
    readonly property real text_block_height: labels.text_block_height
    readonly property real box_y: (text_block_height + 24 - 38) / 2
    readonly property real row_height: open ? box_y + 38 + 6 + panel_height + 13 : text_block_height + 25

    implicitHeight: row_height
    height: row_height
    Layout.fillWidth: true
    Layout.minimumHeight: row_height
    Layout.maximumHeight: row_height

    SelectRowLabels {
        id: labels
        width: select.width
        row_height: select.row_height
        title: select.title
        description: select.description
    }

    // The hint's wrapped height, known before the panel exists.
    Item {
        width: 0
        height: 0
        clip: true
        visible: false

        BodyText {
            id: hint_measure
            width: 234
            text: select.hint_text
            font.pixelSize: 12
            wrapMode: Text.WordWrap
            Accessible.ignored: true
        }
    }

    Rectangle {
        id: box
        objectName: "box"
        x: select.width - 260
        y: select.box_y
        width: 260
        height: 38
        radius: 8
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        // Off with the row (a meeting running): told to assistive clients.
        readonly property bool tells_assistive_clients_when_off: true
        Accessible.role: Accessible.ComboBox
        Accessible.name: select.title
        Accessible.description: select.value_text
        // The keys are on the box's key element, which has no node.
        Accessible.focusable: true
        Accessible.focused: key_element.activeFocus
        function accessiblePressAction() {
            if (select.enabled)
                select.clicked()
        }

        Rectangle {
            objectName: "focus_halo"
            visible: select.has_focus
            x: -3
            y: -3
            width: 266
            height: 44
            radius: 12
            color: "transparent"
            border.width: 3
            border.color: Theme.accent_border
        }
        Text {
            objectName: "value"
            x: 12
            width: 218
            height: 38
            text: select.value_text
            textFormat: Text.PlainText
            font.pixelSize: 14
            color: select.enabled ? Theme.text : Theme.text_muted
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            // The box carries the value.
            Accessible.ignored: true
        }
        ChevronDown {
            objectName: "chevron"
            x: 236
            y: 16
            width: 10
            height: 6
        }
        MouseArea {
            objectName: "touch_area"
            anchors.fill: parent
            onClicked: select.clicked()
        }
        FocusScope {
            id: key_element
            objectName: "key_element"
            width: 0
            height: 38
            activeFocusOnTab: true
            Keys.forwardTo: [activation_keys]

            ActivationKeys {
                id: activation_keys
                onActivated: select.clicked()
            }
        }
    }

    Loader {
        objectName: "option_panel"
        active: select.open
        x: select.width - 260
        y: select.box_y + 38 + 6
        width: 260
        height: select.panel_height
        sourceComponent: OptionPanel {
            options: select.options
            option_enabled: select.option_enabled
            current_index: select.current_index
            first_choice_text: select.first_choice_text
            second_choice_text: select.second_choice_text
            hint_text: select.hint_text
            list_height: select.list_height
            hint_height: select.hint_height
            onChosen: index => select.option_chosen(index)
        }
    }

    function focus_box() {
        key_element.forceActiveFocus()
    }
}
