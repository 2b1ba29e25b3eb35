import QtQuick

// One route of the route languages section: its direction as a title in a
// column of the width the section gives (the wider of the two routes'
// titles), then the input and spoken output selects sharing the rest.
Item {
    id: block

    property real route_kind: 0
    property real title_width: 52
    property var input_languages: []
    property var output_languages: []
    property var confirmed_indices: []
    property bool selects_enabled: true
    signal language_chosen(int slot, int index)
    signal popup_changed(int slot, bool open)
    signal anchor_moved(int slot, real x, real y)

    readonly property bool speak_route: Math.abs(route_kind) < 0.000001
    readonly property real column_width: Math.max(0, (width - title_width - 2 * 12) / 2)

    implicitHeight: Math.max(input_row.implicitHeight, output_row.implicitHeight)
    height: implicitHeight

    Text {
        objectName: "title"
        width: block.title_width
        height: block.height
        text: block.speak_route ? Tr.t("我说 → 对方听", "I speak → They hear")
                                : Tr.t("对方说 → 我听", "They speak → I hear")
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: Font.DemiBold
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    component RouteColumn: RouteLanguageRow {
        route_kind: block.route_kind
        width: block.column_width
        input_languages: block.input_languages
        output_languages: block.output_languages
        confirmed_indices: block.confirmed_indices
        enabled: block.selects_enabled
        onLanguage_chosen: (slot, index) => block.language_chosen(slot, index)
        onPopup_changed: (slot, open) => block.popup_changed(slot, open)
        onAnchor_moved: (slot, x, y) => block.anchor_moved(slot, x, y)
    }

    RouteColumn {
        id: input_row
        objectName: "input_row"
        row_kind: 0
        x: block.title_width + 12
    }
    RouteColumn {
        id: output_row
        objectName: "output_row"
        row_kind: 1
        x: block.title_width + 12 + block.column_width + 12
    }
}
