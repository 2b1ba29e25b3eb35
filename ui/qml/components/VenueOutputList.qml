import QtQuick
import Kelvra.Ui

// The venue's additional outputs, one row each, 8 apart, and the button that
// asks for one more. The list counts nothing itself: the program decides
// whether an output is added and publishes the rows.
Item {
    id: list

    property bool locked: false
    property var target_languages: []
    // The window's additional outputs (a row list).
    property var output_rows: null
    signal add_output()
    signal remove_output(int index)
    signal choose_output_option(int index, int kind, int choice)

    implicitWidth: 80
    implicitHeight: rows.count * 120 + 36
    height: implicitHeight

    Repeater {
        id: rows
        model: list.output_rows
        VenueOutputRow {
            width: list.width
            y: index * 120
            locked: list.locked
            target_languages: list.target_languages
            onRemove_output: index => list.remove_output(index)
            onChoose_output_option: (index, kind, choice) => list.choose_output_option(index, kind, choice)
        }
    }

    AppButton {
        objectName: "add"
        y: rows.count * 120
        width: Math.max(list.width, 80)
        height: 36
        text: Tr.t("添加语言与扬声器", "Add language and speaker")
        label_font_size: 14
        disabled: list.locked
        onClicked: list.add_output()
    }
}
