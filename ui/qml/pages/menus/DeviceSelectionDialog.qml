import QtQuick
import "root_lists.js" as RootLists
import "main_page.js" as MainPage

// The device card at the chips: the devices of one role next to the chip
// that opened it, with the role's title, a Refresh button and a line on
// what the role is for. It dims nothing; a click outside the card closes
// it, a click on a chip still visible under it goes on to that chip's role
// (the same role closes the card, another switches it).
Item {
    id: dialog

    required property MainRoot win

    readonly property int role: win.device_picker_role
    // Roles of the session card and of the meeting's listen chips open the
    // card upwards, over their chip.
    readonly property bool opens_upwards: role >= 3 && role <= 6
    readonly property int row_count: RootLists.length(win.device_picker_rows)
    readonly property real explanation_height: explanation.implicitHeight
    readonly property real anchor_x: win.device_picker_x
    readonly property real anchor_y: win.device_picker_y
    readonly property real space: opens_upwards ? anchor_y - 54 : height - anchor_y - 10
    // Header 44, the rows and the explanation, with 7 above and below.
    readonly property real card_height: Math.min(explanation_height + 10 + 40 * row_count + 44 + 14, space, 580)
    readonly property real card_x: Math.max(262, isNaN(anchor_x) ? width - 344 : Math.min(anchor_x, width - 344))
    readonly property real card_y: opens_upwards ? anchor_y - card_height : anchor_y
    readonly property bool setup_chips_shown: win.meeting_or_venue_page && win.visible_caption_rows.count === 0
        && !win.session_active

    readonly property string title_text: {
        if (role === 6)
            return win.ui_english ? "Meeting speaker" : "会议扬声器"
        if (role === 5)
            return win.ui_english ? "Incoming audio" : "对方声音来源"
        if (win.device_picker_for_venue)
            return win.device_picker_inputs ? Tr.t("采集设备", "Capture device") : Tr.t("播报扬声器", "Playback speaker")
        return win.device_picker_inputs ? Tr.t("我的麦克风", "My microphone") : Tr.t("我的扬声器", "My speakers")
    }
    readonly property string explanation_text: {
        if (role === 6)
            return win.ui_english ? "Use the same speaker in your meeting app." : "请在会议软件中选择相同的扬声器。"
        if (role === 5)
            return win.ui_english ? "Choose the system or app audio to translate." : "选择需要翻译的系统或应用声音。"
        if (win.device_picker_for_venue) {
            return win.device_picker_inputs
                ? Tr.t("用于采集现场话筒或调音台的发言声音。", "Capture speech from the venue microphone or mixer.")
                : Tr.t("目标语言译声从这里播报；不显示 Kelvra 虚拟声卡。",
                       "Translated speech plays here; Kelvra virtual audio devices are excluded.")
        }
        return win.device_picker_inputs
            ? Tr.t("用于翻译你自己讲话的输入设备。", "Input device used to translate what you say.")
            : Tr.t("对方的译声从这里播放给你；不显示 Kelvra 虚拟声卡。",
                   "Their translated voice plays here. Kelvra virtual devices are hidden.")
    }

    // The list's own moves replace its binding to the window's offset;
    // the window's later writes still reach it.
    readonly property real kept_scroll: win.device_picker_scroll
    onKept_scrollChanged: device_list.scroll_offset = kept_scroll

    objectName: "DeviceSelectionDialog"

    // The window keeps the card's place, for what opens next to it.
    function publish_card() {
        win.device_picker_card_x = card_x
        win.device_picker_card_y = card_y
        win.device_picker_card_height = card_height
    }
    Component.onCompleted: publish_card()
    onCard_xChanged: publish_card()
    onCard_yChanged: publish_card()
    onCard_heightChanged: publish_card()

    MouseArea {
        objectName: "backdrop_touch_area"
        anchors.fill: parent
        onClicked: dialog.win.device_picker_open = false
    }

    // The chips under the card's backdrop, in the order they take clicks.
    // Qt 6.4's qmllint has no type for `rect` members.
    // qmllint disable type
    component ChipArea: MouseArea {
        id: chip_area
        required property var area
        required property bool inputs
        required property int opens_role
        x: area.x
        y: area.y
        width: area.width
        height: area.height
        onClicked: dialog.win.open_device_picker(chip_area.inputs, chip_area.opens_role)
    }
    ChipArea {
        objectName: "microphone_chip_area"
        visible: dialog.setup_chips_shown
        area: dialog.win.microphone_chip_rect
        inputs: true
        opens_role: 1
    }
    ChipArea {
        objectName: "speakers_chip_area"
        visible: dialog.setup_chips_shown
        area: dialog.win.speakers_chip_rect
        inputs: false
        opens_role: 2
    }
    ChipArea {
        objectName: "meeting_speaker_chip_area"
        visible: dialog.setup_chips_shown && dialog.win.is_windows && dialog.win.active_page !== MainPage.venue
        area: dialog.win.meeting_speaker_chip_rect
        inputs: false
        opens_role: 6
    }
    ChipArea {
        objectName: "incoming_audio_chip_area"
        visible: dialog.setup_chips_shown && dialog.win.hifi_route_incomplete
        area: dialog.win.incoming_audio_chip_rect
        inputs: false
        opens_role: 5
    }
    ChipArea {
        objectName: "venue_input_chip_area"
        visible: dialog.win.meeting_or_venue_page
        area: dialog.win.venue_input_chip_rect
        inputs: true
        opens_role: 3
    }
    ChipArea {
        objectName: "venue_output_chip_area"
        visible: dialog.win.meeting_or_venue_page
        area: dialog.win.venue_output_chip_rect
        inputs: false
        opens_role: 4
    }
    // qmllint enable type

    // Qt 6.4 has no blur without extra modules: the shadow is the offset
    // shape alone.
    Rectangle {
        objectName: "card_shadow"
        x: card.x
        y: card.y + 2
        width: card.width
        height: card.height
        radius: Theme.radius_medium
        color: Theme.shadow
    }

    // The card takes no click of its own: outside the list and the button
    // a click reaches the backdrop.
    Rectangle {
        id: card
        objectName: "card"
        x: dialog.card_x
        y: dialog.card_y
        width: 334
        height: dialog.card_height
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        Item {
            objectName: "header"
            x: 7
            y: 7
            width: 320
            height: 44

            BodyText {
                objectName: "title"
                x: 10
                y: 6
                width: dialog.win.ui_english ? 194 : 212
                height: 30
                line_height: 30
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: dialog.title_text
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: Theme.text
            }
            // Where the label's font runs wider than the button was made
            // for, the side padding gives way before the text is cut.
            TextMetrics {
                id: refresh_label
                font.pixelSize: 13
                font.weight: Font.Medium
                text: refresh.text
            }
            AppButton {
                id: refresh
                objectName: "refresh_button"
                x: parent.width - width - 10
                y: 6
                width: dialog.win.ui_english ? 96 : 78
                height: 30
                variant: "ghost"
                icon: "refresh"
                icon_label_padding: Math.max(0, Math.min(12, (width - 18 - 8 - Math.ceil(refresh_label.advanceWidth)) / 2))
                text: Tr.t("刷新", "Refresh")
                onClicked: {
                    if (dialog.win.device_picker_for_venue)
                        dialog.win.refresh_venue_devices()
                    else
                        dialog.win.refresh_audio_devices()
                }
            }
        }

        SelectableList {
            id: device_list
            objectName: "device_list"
            x: 7
            y: 51
            width: 320
            height: Math.max(50, dialog.card_height - 14 - 44 - dialog.explanation_height - 10)
            model: dialog.win.device_picker_rows
            current_row: dialog.win.device_picker_highlight
            selected_row: dialog.win.device_picker_selected_row
            first_row_dimmed: dialog.win.device_picker_inputs && !dialog.win.device_picker_for_venue
            // The offset is the window's, both ways.
            scroll_offset: dialog.win.device_picker_scroll
            onScroll_offsetChanged: dialog.win.device_picker_scroll = scroll_offset
            onRow_activated: (row) => dialog.win.select_device_row(row)
        }


        Item {
            objectName: "explanation_box"
            x: 7
            y: device_list.y + device_list.height
            width: 320
            height: dialog.explanation_height + 10

            BodyText {
                id: explanation
                objectName: "explanation"
                x: 10
                y: 6
                width: 300
                wrapMode: Text.Wrap
                text: dialog.explanation_text
                font.pixelSize: 12
                color: Theme.text_muted
            }
        }
    }
}
