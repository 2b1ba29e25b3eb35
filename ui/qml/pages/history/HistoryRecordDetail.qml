import QtQuick

// The opened record: a header with its title, its summary and the Export
// and Delete buttons, and its transcript below. Delete only asks for the
// confirmation; the dialog deletes. The transcript list is built afresh
// for every new record or transcript, so it starts at the top.
Item {
    id: detail

    required property MainRoot win

    readonly property real export_width: export_label.advanceWidth + 52
    readonly property real delete_width: delete_label.advanceWidth + 52
    // Title and summary width; no room at all once the buttons fill the row.
    readonly property real text_width: Math.max(0, width - 88 - export_width - delete_width)
    readonly property real header_height: summary.height + 65

    TextMetrics {
        id: export_label
        text: export_button.text
        font.pixelSize: 13
        font.weight: Font.Medium
    }
    TextMetrics {
        id: delete_label
        text: delete_button.text
        font.pixelSize: 13
        font.weight: Font.Medium
    }

    Rectangle {
        objectName: "record_header"
        width: detail.width
        height: detail.header_height
        color: Theme.background

        Rectangle {
            objectName: "record_header_divider"
            y: detail.header_height - 1
            width: detail.width
            height: 1
            color: Theme.border
        }
        BodyText {
            objectName: "record_title"
            x: 32
            y: 20
            width: detail.text_width
            height: 24
            text: detail.win.record_title
            font.pixelSize: 20
            font.weight: Font.DemiBold
            line_height: 24
            color: Theme.text
            elide: Text.ElideRight
        }
        BodyText {
            id: summary
            objectName: "record_summary"
            x: 32
            y: 48
            width: detail.text_width
            height: implicitHeight
            text: detail.win.record_summary
            font.pixelSize: 12
            color: Theme.text_muted
            wrapMode: Text.Wrap
        }
        AppButton {
            id: export_button
            objectName: "export_button"
            x: detail.width - 44 - detail.export_width - detail.delete_width
            y: 20
            width: detail.export_width
            height: 30
            variant: "secondary"
            icon: "download"
            text: Tr.t("导出", "Export")
            onClicked: detail.win.export_record(detail.win.selected_record_id)
        }
        AppButton {
            id: delete_button
            objectName: "delete_button"
            x: detail.width - 32 - detail.delete_width
            y: 20
            width: detail.delete_width
            height: 30
            variant: "danger-ghost"
            icon: "trash"
            text: Tr.t("删除", "Delete")
            onClicked: detail.win.confirm_dialog_open = true
        }
    }

    Item {
        objectName: "record_body"
        y: detail.header_height
        width: detail.width
        height: Math.max(0, detail.height - detail.header_height)

        // A fresh one-row list on each change of the transcript or the id,
        // so each record gets a new list scrolled to its top.
        Repeater {
            model: [{ "rows": detail.win.record_transcript, "record_id": detail.win.selected_record_id }]

            RecordTranscriptList {
                required property var modelData

                objectName: "record_transcript_list"
                win: detail.win
                rows: modelData.rows
                width: parent.width
                height: parent.height
            }
        }
    }
}
