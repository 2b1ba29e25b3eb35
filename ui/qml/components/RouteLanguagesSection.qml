import QtQuick
import Kelvra.Ui

// The languages of the two meeting routes on the service settings page:
// one block per route and a note under them. The section keeps no choice:
// a pick goes to the window's language handler, and the selects follow the
// confirmed rows the program writes back. It also keeps the window's open
// flags and centres of its four selects current.
Rectangle {
    id: section

    required property MainRoot win

    property bool framed: true
    property bool route_selects_enabled: win ? !win.translation_running : false
    property var route_language_indices: win ? win.language_chip_rows : []
    property var input_language_labels: win ? win.input_language_rows : []
    property var output_language_labels: win ? win.output_language_rows : []

    readonly property real padding: framed ? 16 : 0
    readonly property real content_width: Math.max(0, width - 2 * padding)
    // Both route titles line up: the wider one sets the column, never
    // under 52.
    readonly property real route_title_width: Math.max(52, speak_title.implicitWidth, listen_title.implicitWidth)

    function route_language_chosen(slot, index) {
        if (win)
            win.select_meeting_language(slot, index)
    }
    function route_select_open_changed(slot, open) {
        if (win)
            win.set_list_entry("dropdown_open_flags", slot + 4, open)
    }
    function route_select_moved(slot, x, y) {
        if (!win)
            return
        win.set_list_entry("select_anchor_x", slot, x)
        win.set_list_entry("select_anchor_y", slot, y)
    }

    implicitHeight: content.implicitHeight + 2 * padding
    height: implicitHeight
    radius: 12
    border.width: framed ? 1 : 0
    border.color: Theme.border
    color: framed ? Theme.surface : "transparent"

    // Measured, never shown: the two route titles at the blocks' font.
    Item {
        width: 0
        height: 0
        clip: true
        visible: false

        Text {
            id: speak_title
            text: Tr.t("我说 → 对方听", "I speak → They hear")
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
        Text {
            id: listen_title
            text: Tr.t("对方说 → 我听", "They speak → I hear")
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
    }

    component RouteBlock: RouteLanguageBlock {
        width: section.content_width
        title_width: section.route_title_width
        input_languages: section.input_language_labels
        output_languages: section.output_language_labels
        confirmed_indices: section.route_language_indices
        selects_enabled: section.route_selects_enabled
        onLanguage_chosen: (slot, index) => section.route_language_chosen(slot, index)
        onPopup_changed: (slot, open) => section.route_select_open_changed(slot, open)
        onAnchor_moved: (slot, x, y) => section.route_select_moved(slot, x, y)
    }

    Column {
        id: content
        x: section.padding
        y: section.padding
        width: section.content_width
        spacing: 12

        RouteBlock {
            objectName: "speak_route"
            route_kind: 0
        }
        RouteBlock {
            objectName: "listen_route"
            route_kind: 1
        }
        BodyText {
            objectName: "note"
            width: parent.width
            text: Tr.t("两条链路独立配置，互不反转。千问自动识别实际输入语言，所选输入用于链路和字幕标记。",
                       "Configure both routes independently; neither reverses the other. Qwen auto-detects actual input; the selected input labels the route and captions.")
            font.pixelSize: 12
            color: Theme.text_muted
            wrapMode: Text.WordWrap
        }
    }
}
