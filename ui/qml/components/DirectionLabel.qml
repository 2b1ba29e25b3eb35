import QtQuick
import "window_position.js" as WindowPosition

// One entry of the direction row: the side's caption ("I speak", "They
// hear", "They speak", "I hear" for `index` 0 to 3) and its language in a
// LanguageSelect, an arrow before the hearing sides and a divider before
// entry 2. The holder passes its row state in and handles the signals.
Item {
    id: entry

    property real index: 0
    property bool labels_interactive: true
    property real open_label_index: -1
    property var label_language_indices: []
    property var source_language_names: []
    property var target_language_names: []
    // The holder drops the divider where the entry starts a line; its room
    // stays, so the entry keeps its width.
    property bool divider_shown: true
    signal label_clicked(int index)
    signal label_anchor(int index, real x, real y, real width)

    readonly property int int_index: to_int(index)
    readonly property bool has_separator: index === 2
    readonly property bool has_arrow: Math.abs(index % 2 - 1) < 0.000001
    readonly property string caption: int_index === 0 ? Tr.t("我说", "I speak")
        : int_index === 1 ? Tr.t("对方听", "They hear")
        : int_index === 2 ? Tr.t("对方说", "They speak")
        : int_index === 3 ? Tr.t("我听", "I hear")
        : ""
    readonly property string language_name: {
        const row = label_language_indices ? label_language_indices[int_index] : undefined
        const names = Math.abs(index % 2) < 0.000001 ? source_language_names : target_language_names
        const name = names ? names[row === undefined ? 0 : row] : undefined
        return name === undefined || name === null ? "" : String(name)
    }
    readonly property real select_x: (has_separator ? 13 + 2 : 0) + (has_arrow ? 20 + 2 : 0)
    readonly property var anchor: {
        const corner = WindowPosition.of(select)
        return { "x": corner.x + select.width / 2, "y": corner.y + 18, "width": select.width }
    }

    implicitWidth: select_x + select.width
    implicitHeight: 36
    height: 36

    // Saturating conversion: NaN gives 0, values past the int range its ends.
    function to_int(value) {
        if (isNaN(value))
            return 0
        return Math.trunc(Math.max(-2147483648, Math.min(2147483647, value)))
    }

    function report_anchor() {
        label_anchor(int_index, anchor.x, anchor.y, anchor.width)
    }
    Component.onCompleted: report_anchor()
    onAnchorChanged: report_anchor()

    Loader {
        objectName: "separator"
        active: entry.has_separator
        visible: entry.divider_shown
        width: 13
        height: 36
        sourceComponent: Item {
            Rectangle {
                x: 6
                y: 10
                width: 1
                height: 16
                color: Theme.border
            }
        }
    }
    Loader {
        objectName: "arrow"
        active: entry.has_arrow
        x: entry.has_separator ? 15 : 0
        width: 20
        height: 36
        sourceComponent: Text {
            text: "→"
            textFormat: Text.PlainText
            font.pixelSize: 16
            color: Theme.text_muted
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
    LanguageSelect {
        id: select
        objectName: "select"
        x: entry.select_x
        width: preferred_width
        spacing: 4
        horizontal_padding: 2
        align_start: true
        expandable: entry.labels_interactive
        open: Math.abs(entry.open_label_index - entry.index) < 0.000001
        label: entry.caption
        value: entry.language_name
        onClicked: entry.label_clicked(entry.int_index)
    }
}
