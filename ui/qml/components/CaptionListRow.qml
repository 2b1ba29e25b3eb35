import QtQuick
import Kelvra.Ui

// One row of the live caption list: its caption centred in a column at
// most 696 wide. Row 0 also carries the transcript's header (the failure
// notice while the session has failed, then "Today" and the latest caption
// time); the last row keeps 12 px free below its caption. Everything else
// comes from the list.
Item {
    id: row

    // The SessionCaptionList; untyped, since the list's own type names this row.
    required property var list
    required property int index
    required property string original
    required property string translation
    required property bool mine

    readonly property bool first: index === 0
    readonly property bool last: index === list.count - 1
    readonly property real content_width: Math.min(width, 760) - 64
    readonly property real content_x: (width - content_width) / 2
    readonly property real header_height: header.item ? (header.item as Item).height : 0
    // Direction 0 is a Chinese speaker with an English listener.
    readonly property bool chinese_speaker: Math.abs(list.direction_index) < 0.000001
    readonly property string original_code: list.meeting_code(mine, true)
    readonly property string translation_code: list.meeting_code(mine, false)
    readonly property string original_tag: list.run_text_b !== "" ? list.run_text_b
        : original_code !== "" ? original_code
        : (chinese_speaker === mine ? "ZH" : "EN")
    readonly property string row_code: {
        const codes = list.row_codes
        const code = codes && index < codes.length ? codes[index] : undefined
        return code === undefined || code === null ? "" : String(code)
    }
    readonly property string translation_tag: row_code !== "" ? row_code
        : list.run_text_c !== "" ? list.run_text_c
        : translation_code !== "" ? translation_code
        : (chinese_speaker === mine ? "EN" : "ZH")
    readonly property string time_text: {
        const times = list.secondary_rows
        const time = times && index < times.length ? times[index] : undefined
        return time === undefined || time === null ? "" : String(time)
    }

    width: list.row_width
    height: entry.bubble_height + 46 + (first ? header_height : 0) + (last ? 12 : 0)

    // Only the first row shows the header, so only it builds one.
    Loader {
        id: header
        objectName: "header"
        active: row.first
        x: row.content_x
        width: row.content_width
        // Cells stacked by hand, so the height is known without a layout pass.
        sourceComponent: Item {
            readonly property bool failed: row.list.session_failed
            readonly property bool dated: row.list.latest_caption !== ""
            readonly property real notice_bottom: 20 + (failed ? notice_slot.height + 20 : 0)

            width: row.content_width
            height: notice_bottom + (dated ? 4 + date_slot.height + 20 : 0)

            Loader {
                id: notice_slot
                objectName: "failure_notice"
                active: parent.failed
                y: 20
                width: parent.width
                height: item ? (item as RetryNotice).implicitHeight : 0
                sourceComponent: RetryNotice {
                    width: row.content_width
                    name: row.list.provider_name
                    message: row.list.notice
                    onRetry: row.list.toggle_session()
                    onCheck_service: row.list.open_service_settings()
                }
            }
            Loader {
                id: date_slot
                objectName: "date_line"
                active: parent.dated
                y: parent.notice_bottom + 4
                width: parent.width
                height: item ? (item as BodyText).implicitHeight : 0
                sourceComponent: BodyText {
                    width: row.content_width
                    text: Tr.t("今天", "Today") + " " + row.list.latest_caption
                    font.pixelSize: 12
                    line_height: 18
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: Theme.text_muted
                }
            }
        }
    }

    CaptionEntry {
        id: entry
        objectName: "entry"
        x: row.content_x
        y: row.first ? row.header_height : 0
        width: row.content_width
        height: bubble_height + 46
        mine: row.mine
        original_text: row.original
        translation_text: row.translation
        speaker_label: row.list.source_label
        time_text: row.time_text
        original_tag: row.original_tag
        translation_tag: row.translation_tag
    }
}
