import QtQuick
import QtQuick.Layouts
import Kelvra.Ui
import "root_lists.js" as RootLists
import "main_page.js" as MainPage
import "start_look.js" as StartLook

// The card at the foot of the session page: the input and output device
// chips, the monitor button (meeting page only) and the one start/stop
// button, and under the card the status line with either the queue text of
// a running session or the Ctrl+Enter hint. Everything comes from the
// window; the button calls `toggle_translation`, the chips open the device
// picker for their role.
Item {
    id: card

    required property MainRoot win

    readonly property bool venue_page: win.active_page === MainPage.venue
    readonly property bool running: win.session_active && !win.session_connecting
    // The page's width, handed over by the page before its layout gives the
    // card the same: the card's form (and so its height, which the page's
    // layout takes) never waits on the width that layout hands out.
    property real page_width: width
    readonly property real card_width: Math.max(0, Math.min(page_width - 64, 760))
    readonly property real card_x: (width - card_width) / 2

    // The page's start owner gives the button's label and look (the
    // meeting's start, the venue's run); the card only draws them.
    readonly property int start_look: venue_page ? win.venue_start_look : win.meeting_start_look
    readonly property var button_look: [StartLook.icon(start_look), StartLook.variant(start_look)]
    readonly property string action_label:
        RuntimeText.localize_text(venue_page ? win.venue_start_label : win.meeting_start_label)
    // A start the button allows may still be blocked (sign-in, key):
    // `toggle_translation` resolves that itself. A sound server that is gone
    // or does not answer blocks it on either page: the label says so.
    readonly property bool button_enabled: {
        if (win.session_active)
            return true
        if (!win.audio_ready || win.sound_server_down)
            return false
        if (!venue_page)
            return true
        if (!win.signed_in)
            return false
        if (win.managed_access)
            return true
        if (!win.venue_key_ready)
            return true
        return win.venue_start_enabled
    }
    readonly property bool has_notice: venue_page ? win.venue_notice_text !== "" : win.notice_text !== ""
    readonly property string status_text: {
        if (venue_page)
            return has_notice ? win.current_notice_text
                              : Tr.t("现场发言翻译为目标语言，通过所选扬声器播报",
                                     "Translate venue speech into the target language and play it through your speaker")
        if (has_notice)
            return win.current_notice_text
        if (win.input_active && win.listen_enabled)
            return Tr.t("一个服务，同时翻译我说与我听", "One service translating both directions")
        if (win.input_active)
            return Tr.t("仅翻译我的语音", "Translating my voice only")
        if (win.listen_enabled)
            return Tr.t("仅翻译对方音频", "Translating their audio only")
        return Tr.t("请检查音频设备", "Check audio devices")
    }
    readonly property bool chips_enabled: !(venue_page && win.venue_running)

    readonly property real row_width: Math.max(0, card_width - 18)
    readonly property real names_width: Math.max(110, input_chip.natural_width) + Math.max(110, output_chip.natural_width)
    readonly property real monitor_room: monitor_cell.active ? monitor_cell.control_width + 4 : 0
    // One row while it holds the chips' names beside the Monitor and the
    // button; else the chips take the first row whole and the Monitor and
    // the button the second. One row while the page has no width yet.
    readonly property bool two_rows: row_width > 0 && names_width + 4 + monitor_room + 4 + button.width > row_width
    readonly property real body_height: two_rows ? 110 : 60

    implicitHeight: body_height + (running ? 40 : 40.5)

    // The start button takes the keys. While it is off (the audio comes up
    // a moment after an install) its cell holds them, and hands them on
    // once the button is on.
    property bool start_focus_waits: false
    function focus_start_button() {
        if (button.enabled) {
            button.forceActiveFocus()
        } else {
            start_focus_waits = true
            button_cell.forceActiveFocus()
        }
        return true
    }
    onButton_enabledChanged: {
        if (!button_enabled || !start_focus_waits)
            return
        start_focus_waits = false
        if (button_cell.activeFocus)
            button.forceActiveFocus()
    }

    function open_picker(inputs, role) {
        win.open_device_picker(inputs, role)
    }

    Rectangle {
        objectName: "card_shadow"
        x: card.card_x
        y: 2
        width: card.card_width
        height: card.body_height
        radius: 22
        color: Theme.shadow
    }
    Rectangle {
        objectName: "card_body"
        x: card.card_x
        width: card.card_width
        height: card.body_height
        radius: 22
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        RowLayout {
            id: card_row
            objectName: "card_row"
            x: 9
            y: 9
            width: Math.min(card.names_width + spacing, card.row_width)
            height: 42
            spacing: 4

            // Names too long for the row take its room from the output chip
            // first: the microphone chip keeps its whole name while the
            // output chip can still shrink.
            readonly property real chips_room: width - spacing
            readonly property real input_minimum: Math.max(110, Math.min(input_chip.natural_width, chips_room - 110))
            Item {
                objectName: "input_chip_cell"
                Layout.fillWidth: true
                // What the chip's texts need, so a short one leaves the room to
                // the other chip.
                Layout.minimumWidth: card_row.input_minimum
                Layout.preferredWidth: Math.max(110, input_chip.natural_width)
                Layout.maximumWidth: Math.max(110, input_chip.natural_width)
                Layout.preferredHeight: 42

                DeviceLabel {
                    id: input_chip
                    objectName: "input_chip"
                    y: 1
                    width: parent.width
                    icon: "mic"
                    label: card.win.input_section_title
                    value: RootLists.entry(card.win.current_input_rows, card.win.current_input_index, "")
                    muted: card.win.microphone_off
                    // Bars only for a stream that captures: not one lost, nor on a server that is gone.
                    level_active: card.win.session_active && card.win.input_active && !card.win.sound_server_down
                    level: card.win.current_input_level
                    enabled: card.chips_enabled
                    onClicked: card.open_picker(true, 3)
                    onAnchor_changed: (x, y, width, height) => card.win.venue_input_chip_rect = Qt.rect(x, y, width, height)
                }
            }
            Item {
                objectName: "output_chip_cell"
                Layout.fillWidth: true
                // A short name stays whole beside a long microphone name.
                Layout.minimumWidth: Math.max(110, Math.min(output_chip.natural_width, card_row.chips_room - card_row.input_minimum))
                Layout.preferredWidth: Math.max(110, output_chip.natural_width)
                Layout.maximumWidth: Math.max(110, output_chip.natural_width)
                Layout.preferredHeight: 42

                DeviceLabel {
                    id: output_chip
                    objectName: "output_chip"
                    y: 1
                    width: parent.width
                    icon: "speaker"
                    label: card.win.output_section_title
                    value: RootLists.entry(card.win.current_output_rows, card.win.current_output_index, "")
                        + (!card.venue_page && card.win.playback_volume === 0
                           ? (card.win.ui_english ? " · Muted" : " · 静音") : "")
                    enabled: card.chips_enabled
                    onClicked: card.open_picker(false, 4)
                    onAnchor_changed: (x, y, width, height) => card.win.venue_output_chip_rect = Qt.rect(x, y, width, height)
                }
            }
        }
        // After the chips, so Tab follows the reading order in either form.
        Loader {
            id: monitor_cell
            objectName: "SessionCardPart"
            x: card.two_rows ? 9 : 9 + card_row.width + 4
            y: card.two_rows ? 59 : 9
            width: control_width
            height: 42
            active: !card.venue_page
            visible: active
            readonly property real control_width: item ? (item as Item).implicitWidth : 0
            sourceComponent: MonitorControl {
                win: card.win
            }
        }
        ButtonKeyCell {
            id: button_cell
            objectName: "button_cell"
            x: 9 + card.row_width - width
            y: card.two_rows ? 59 : 9
            width: button.width
            height: 42

            Text {
                id: label_metrics
                visible: false
                text: card.action_label
                textFormat: Text.PlainText
                font.pixelSize: 14
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }
            AppButton {
                id: button
                objectName: "session_button"
                // The icon and its gap take 20 of the sides' room; a
                // label alone leaves that room to the chips.
                width: label_metrics.implicitWidth + (icon !== "" ? 68 : 48)
                height: 42
                radius: 21
                text: card.action_label
                icon: card.button_look[0]
                variant: card.button_look[1]
                disabled: !card.button_enabled
                soft_disabled: card.venue_page && !card.win.session_active && !card.win.signed_in
                label_font_size: 14
                label_font_weight: Font.DemiBold
                icon_label_padding: 16
                focus: true
                onClicked: card.win.toggle_translation()
            }
        }
    }
    RowLayout {
        objectName: "status_row"
        x: card.card_x + 8
        y: card.body_height + 8
        width: Math.max(0, card.card_width - 16)
        height: 18
        spacing: 0

        Text {
            objectName: "status_line"
            Layout.fillWidth: true
            Layout.preferredHeight: 18
            text: card.status_text
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: card.has_notice ? Theme.danger : Theme.text_muted
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Loader {
            id: queue_slot
            objectName: "queue_slot"
            active: card.running
            visible: active
            Layout.preferredHeight: 18
            // Its seconds change every 100 ms while speech waits.
            sourceComponent: FigureText {
                objectName: "SessionCardConditionalText"
                height: 18
                text: card.venue_page ? Tr.t("直接播报译声", "Direct speech playback")
                                      : RuntimeText.localize_text(card.win.playback_queue_text)
                pixel_size: 12
                color: Theme.text_muted
            }
        }
        Loader {
            id: hint_slot
            objectName: "hint_slot"
            active: !card.running
            visible: active
            Layout.preferredHeight: 18.5
            sourceComponent: StartShortcutHint {}
        }
    }
}
