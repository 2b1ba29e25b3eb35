import QtQuick

// The centred device picker of the settings page: a dimmed window, a card
// with the list of the open mode's devices, Refresh and Done. A chosen row
// goes to the window's `select_device_row`; Done and a click outside the
// card close it without a change.
Item {
    id: dialog

    required property MainRoot win

    readonly property real card_height: Math.min(height - 80, 430)
    readonly property string title_text: win.device_picker_inputs ? Tr.t("选择我的麦克风", "Select my microphone")
        : win.device_picker_outputs ? Tr.t("译声播放设备", "Translated audio output")
        : Tr.t("选择对方音频", "Select other-side audio")
    readonly property string explanation_text: win.device_picker_outputs
        ? Tr.t("请选择用于播放对方译声的真实输出设备", "Choose a physical output device for the other side’s translated voice")
        : Tr.t("选择当前可用的音频设备", "Choose an available audio device")

    // The list's own moves replace its binding to the window's offset;
    // the window's later writes still reach it.
    readonly property real kept_scroll: win.device_picker_scroll
    onKept_scrollChanged: device_list.scroll_offset = kept_scroll

    objectName: "DevicePickerDialog"

    Rectangle {
        objectName: "scrim"
        anchors.fill: parent
        color: Theme.scrim
    }
    MouseArea {
        objectName: "backdrop_touch_area"
        anchors.fill: parent
        onClicked: dialog.win.device_picker_open = false
    }

    Rectangle {
        id: card
        objectName: "card"
        x: (dialog.width - 480) / 2
        y: (dialog.height - dialog.card_height) / 2
        width: 480
        height: dialog.card_height
        radius: Theme.radius_large
        color: Theme.surface

        // A click on the card's own surface keeps the dialog open.
        MouseArea {
            anchors.fill: parent
        }

        Item {
            id: header
            objectName: "header"
            x: 24
            y: 24
            width: 432
            height: Math.max(title.implicitHeight, 30)

            BodyText {
                id: title
                objectName: "title"
                width: 364
                height: parent.height
                line_height: font.pixelSize * 1.3
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: dialog.title_text
                font.pixelSize: 20
                font.weight: Font.DemiBold
                color: Theme.text
            }
            AppButton {
                objectName: "refresh_button"
                x: 372
                width: 60
                height: 30
                variant: "secondary"
                text: Tr.t("刷新", "Refresh")
                onClicked: dialog.win.refresh_audio_devices()
            }
        }

        BodyText {
            id: explanation
            objectName: "explanation"
            x: 24
            y: header.y + header.height + 10
            width: 432
            line_height: font.pixelSize * 1.5
            elide: Text.ElideRight
            text: dialog.explanation_text
            font.pixelSize: 12
            color: Theme.text_muted
        }

        SelectableList {
            id: device_list
            objectName: "device_list"
            x: 24
            y: explanation.y + explanation.height + 10
            width: 432
            height: Math.max(50, done.y - 10 - y)
            model: dialog.win.device_picker_rows
            current_row: dialog.win.device_picker_highlight
            selected_row: dialog.win.device_picker_selected_row
            first_row_dimmed: !dialog.win.device_picker_outputs
            // The offset is the window's, both ways.
            scroll_offset: dialog.win.device_picker_scroll
            onScroll_offsetChanged: dialog.win.device_picker_scroll = scroll_offset
            onRow_activated: (row) => dialog.win.select_device_row(row)
        }


        AppButton {
            id: done
            objectName: "done_button"
            x: 24
            y: card.height - 24 - height
            width: 74
            height: 36
            large: true
            variant: "secondary"
            text: Tr.t("完成", "Done")
            onClicked: dialog.win.device_picker_open = false
        }
    }
}
