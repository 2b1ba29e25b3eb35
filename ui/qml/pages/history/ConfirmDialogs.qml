import QtQuick

// Asks before a record is deleted, naming it by its title. Delete hands
// the id selected at that moment to the program and closes, whatever the
// outcome; Cancel only closes. The page behind takes neither the pointer
// nor the keys meanwhile, so the selection cannot change under the card;
// the focus opens on Cancel.
Item {
    id: dialogs

    required property MainRoot win

    readonly property real message_height: message.height

    objectName: "ConfirmDialogs"

    // The deleted record's place in the list, which takes the focus once its
    // Delete button has gone with it; -1 before a deletion.
    property int deleted_row: -1

    function row_of(record_id) {
        const rows = win.records_list
        for (let row = 0; row < rows.count; ++row) {
            if (rows.get(row).record_id === record_id)
                return row
        }
        return 0
    }

    TextMetrics {
        id: cancel_label
        text: cancel_button.text
        font.pixelSize: 14
        font.weight: Font.Medium
    }
    TextMetrics {
        id: delete_label
        text: delete_button.text
        font.pixelSize: 14
        font.weight: Font.Medium
    }

    ModalCard {
        id: card
        card_width: 440
        card_height: dialogs.message_height + 147
        bordered: true
        first_focus: cancel_button
        onOpener_gone: {
            if (dialogs.deleted_row >= 0)
                dialogs.win.focus_record_row(dialogs.deleted_row)
        }

        BodyText {
            objectName: "confirm_title"
            x: 25
            y: 25
            width: 390
            height: 24
            text: Tr.t("删除这条记录？", "Delete this record?")
            font.pixelSize: 20
            font.weight: Font.Bold
            line_height: 24
            color: Theme.text
        }
        BodyText {
            id: message
            objectName: "confirm_message"
            x: 25
            y: 63
            width: 390
            height: implicitHeight
            // The title goes in verbatim; its braces are not placeholders.
            text: Tr.t("“{}”的全部字幕会从本机删除，无法恢复。",
                       "All captions from “{}” will be removed from this device. This can't be undone.",
                       [dialogs.win.record_title])
            font.pixelSize: 14
            color: Theme.text_muted
            wrapMode: Text.Wrap
        }

        // Right-aligned in the 390 px row.
        Row {
            objectName: "confirm_buttons"
            x: 25 + 390 - width
            y: 83 + dialogs.message_height
            spacing: 8

            AppButton {
                id: cancel_button
                objectName: "confirm_cancel_button"
                width: cancel_label.advanceWidth + 34
                height: 39
                variant: "secondary"
                label_font_size: 14
                text: Tr.t("取消", "Cancel")
                onClicked: dialogs.win.confirm_dialog_open = false
            }
            AppButton {
                id: delete_button
                objectName: "confirm_delete_button"
                width: delete_label.advanceWidth + 34
                height: 39
                variant: "danger"
                label_font_size: 14
                text: Tr.t("删除", "Delete")
                onClicked: {
                    // Closing removes this dialog; the window stays.
                    const root = dialogs.win
                    dialogs.deleted_row = dialogs.row_of(root.selected_record_id)
                    root.delete_record(root.selected_record_id)
                    root.confirm_dialog_open = false
                }
            }
        }
    }
}
