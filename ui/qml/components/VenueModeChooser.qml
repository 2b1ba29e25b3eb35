import QtQuick
import Kelvra.Ui

// The venue setup's choice between one output and several: two buttons,
// the current mode's drawn as the primary one, and in multi-output mode a
// note and the list of additional outputs. It only shows what the program
// publishes; every action goes out as a signal. While a run is active
// (`locked`) nothing here acts, and a Space or Return meant for a button
// that was just disabled under the focus stops here.
FocusScope {
    id: chooser

    property bool locked: false
    property bool multiple_outputs: false
    property var target_languages: []
    // The window's additional outputs (a row list).
    property var output_rows: null
    signal choose_mode(bool multiple)
    signal add_output()
    signal remove_output(int index)
    signal choose_output_option(int index, int kind, int choice)

    readonly property real button_width: Math.max(64, (width - 8) / 2)
    readonly property real note_height: note.item ? (note.item as Item).height : 0
    readonly property real list_height: output_list.item ? (output_list.item as Item).height : 0

    implicitWidth: 136
    implicitHeight: 8 + 32 + (multiple_outputs ? 10 + note_height + 10 + list_height : 0)
    height: implicitHeight

    Keys.onPressed: event => {
        if (locked && (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter))
            event.accepted = true
    }

    AppButton {
        objectName: "one_output"
        y: 8
        width: chooser.button_width
        height: 30
        text: Tr.t("一路输入 · 一路输出", "One input · One output")
        variant: chooser.multiple_outputs ? "ghost" : "primary"
        disabled: chooser.locked
        onClicked: chooser.choose_mode(false)
    }
    AppButton {
        objectName: "multiple_outputs"
        x: chooser.button_width + 8
        y: 8
        width: chooser.button_width
        height: 30
        text: Tr.t("一路输入 · 多路输出", "One input · Multiple outputs")
        variant: chooser.multiple_outputs ? "primary" : "ghost"
        disabled: chooser.locked
        onClicked: chooser.choose_mode(true)
    }

    Loader {
        id: note
        objectName: "note"
        active: chooser.multiple_outputs
        visible: active
        y: 50
        width: chooser.width
        sourceComponent: Component {
            BodyText {
                width: chooser.width
                text: Tr.t("上方为输出 1。每个输出请选择不同的扬声器，所有语言共享同一路输入。",
                           "Output 1 is above. Choose a different speaker for each output. All languages share one input.")
                font.pixelSize: 12
                color: Theme.text_muted
                wrapMode: Text.Wrap
            }
        }
    }
    Loader {
        id: output_list
        objectName: "output_list"
        active: chooser.multiple_outputs
        visible: active
        y: note.y + chooser.note_height + 10
        width: chooser.width
        sourceComponent: Component {
            VenueOutputList {
                locked: chooser.locked
                target_languages: chooser.target_languages
                output_rows: chooser.output_rows
                onAdd_output: chooser.add_output()
                onRemove_output: index => chooser.remove_output(index)
                onChoose_output_option: (index, kind, choice) => chooser.choose_output_option(index, kind, choice)
            }
        }
    }
}
