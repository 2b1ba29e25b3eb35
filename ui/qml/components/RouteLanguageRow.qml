import QtQuick
import Kelvra.Ui
import "window_position.js" as WindowPosition

// One labelled language select of a route card: a caption above a select
// that always shows the confirmed choice of its slot. A pick of another
// language is only a request (`language_chosen`); the select follows once
// the host has confirmed it. The host places the row and wires the signals.
Item {
    id: row

    property real route_kind: 0
    property real row_kind: 0
    property var input_languages: []
    property var output_languages: []
    property var confirmed_indices: [0, 0, 0, 0]
    signal language_chosen(int slot, int index)
    signal popup_changed(int slot, bool open)
    signal anchor_moved(int slot, real x, real y)

    readonly property bool output_row: Math.abs(row_kind) >= 0.000001
    readonly property int slot: slot_of(route_kind, row_kind)
    readonly property int confirmed_index: {
        const entry = confirmed_indices ? confirmed_indices[slot] : undefined
        return entry === undefined || entry === null ? 0 : entry
    }
    readonly property string select_label: direction_text() + " · " + kind_text()
    // The select's centre in window coordinates; reading every ancestor's
    // geometry makes any move or resize above the row evaluate it again.
    readonly property var anchor: {
        for (let node = row.parent; node; node = node.parent) {
            void node.width
            void node.height
        }
        const corner = WindowPosition.of(select)
        return { "x": corner.x + Math.max(row.width, 0) * 0.5, "y": corner.y + select.height * 0.5 }
    }

    implicitWidth: Math.max(caption.implicitWidth, 0)
    implicitHeight: caption.height + column.spacing + select.height

    // Two times the route plus the kind, truncated toward zero, held to
    // the int range; NaN counts as 0.
    function slot_of(route, kind) {
        const sum = 2 * route + kind
        if (isNaN(sum))
            return 0
        return Math.trunc(Math.min(2147483647, Math.max(-2147483648, sum)))
    }

    function direction_text() {
        const first_route = Math.abs(route_kind) < 0.000001
        if (first_route)
            return output_row ? Tr.t("对方听", "They hear") : Tr.t("我说", "I speak")
        return output_row ? Tr.t("我听", "I hear") : Tr.t("对方说", "They speak")
    }

    function kind_text() {
        return output_row ? Tr.t("译声语言", "Spoken output") : Tr.t("输入语言", "Input language")
    }

    property var reported_anchor: null

    function report_anchor() {
        if (reported_anchor && reported_anchor.x === anchor.x && reported_anchor.y === anchor.y)
            return
        reported_anchor = anchor
        anchor_moved(slot, anchor.x, anchor.y)
    }

    Column {
        id: column
        width: Math.max(row.width, 0)
        spacing: 6

        BodyText {
            id: caption
            objectName: "caption"
            width: parent.width
            font.pixelSize: 12
            color: Theme.dark ? "#a1a1a1" : "#6b6b6b"
            text: row.output_row ? Tr.t("译声语言（29种）", "Spoken output (29)")
                                 : Tr.t("输入语言（60种）", "Input language (60)")
        }

        VenueSelect {
            id: select
            objectName: "select"
            width: parent.width
            options: row.output_row ? row.output_languages : row.input_languages
            accessible_label: row.select_label
            shown_index: row.confirmed_index
            // The box shows the confirmed language until the program takes
            // the pick.
            onPicked: index => {
                if (Math.abs(currentIndex - row.confirmed_index) >= 0.000001)
                    row.language_chosen(row.slot, currentIndex)
                show_host_index()
            }
            onOpenChanged: row.popup_changed(row.slot, open)
        }
    }

    onAnchorChanged: report_anchor()
    Component.onCompleted: report_anchor()
}
