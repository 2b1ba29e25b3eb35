import QtQuick

// Two-option selector: a rounded track with two pills, the chosen one
// filled. It never changes its own selection: activating an option asks
// the host through `option_chosen` (also when that option is already
// selected) and shows whatever the host feeds back into `second_selected`.
Item {
    id: control

    property string first_label
    property string second_label
    property bool second_selected: false
    // Each option a Tab stop; off where a row around the switch is the one
    // stop and chooses by the arrow keys.
    property bool options_take_tab: true
    // The row around it holds the keys (it is the one stop): the chosen
    // option reads as focused to assistive clients.
    property bool host_focused: false
    signal option_chosen(bool second)
    // The same choice under the name some hosts use.
    signal select(bool second)

    readonly property real first_width: first_measure.text_width
    readonly property real second_width: second_measure.text_width

    implicitWidth: first_width + second_width + 56
    implicitHeight: 36

    function choose(second) {
        control.option_chosen(second)
        control.select(second)
    }

    Rectangle {
        objectName: "track"
        anchors.fill: parent
        radius: 10
        color: Theme.tint_faint
    }

    LabelMeasure {
        id: first_measure
        text: control.first_label
    }
    LabelMeasure {
        id: second_measure
        text: control.second_label
    }

    SegmentedSwitchOption {
        objectName: "first_option"
        activeFocusOnTab: control.options_take_tab
        x: 3
        y: 3
        width: control.first_width + 24
        text: control.first_label
        selected: !control.second_selected
        stands_for_focus: control.host_focused && selected
        onActivated: control.choose(false)
    }
    SegmentedSwitchOption {
        objectName: "second_option"
        activeFocusOnTab: control.options_take_tab
        x: control.first_width + 29
        y: 3
        width: control.second_width + 24
        text: control.second_label
        selected: control.second_selected
        stands_for_focus: control.host_focused && selected
        onActivated: control.choose(true)
    }
}
