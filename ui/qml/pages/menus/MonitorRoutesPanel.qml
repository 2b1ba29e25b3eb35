import QtQuick
import QtQuick.Controls as Controls
import Kelvra.Ui
import "window_position.js" as WindowPosition
import "root_numbers.js" as RootNumbers

// The translated-voice monitor panel: a card over the whole window, hung
// above the control that opened it (`monitor_anchor`). It keeps no settings:
// it shows the window's values and hands every change to the program, then
// shows what the program applied. A click outside the card or Escape
// closes it. The host places it over the whole window at (0, 0).
Item {
    id: panel

    required property MainRoot win

    readonly property bool monitor_on: win.speak_monitor_switch
    readonly property int volume: win.speak_monitor_volume_percent
    readonly property bool speakers_ready: win.playback_enabled
    readonly property string monitor_message: RuntimeText.localize_text(win.speak_monitor_message)
    readonly property real card_width: Math.min(width - 32, 320)
    readonly property real content_width: Math.max(card_width - 32, 0)
    // Qt 6.4's qmllint has no type for `rect` members.
    // qmllint disable type
    readonly property real anchor_right: win.monitor_anchor.x + win.monitor_anchor.width
    readonly property real anchor_top: win.monitor_anchor.y
    // qmllint enable type
    // Right edges aligned, 12 above the anchor, 16 inside the window.
    readonly property real card_x: Math.max(16, Math.min(width - card_width - 16, anchor_right - card_width))
    readonly property real card_y: Math.max(16, anchor_top - card.height - 12)
    readonly property string volume_label: Tr.t("耳返混入音量", "Monitor mix volume")

    width: win.width
    height: win.height

    // To the nearest integer, halves away from zero, within the int range;
    // anything that is not a number gives 0.
    function whole(value) {
        return RootNumbers.rounded(value)
    }

    function close() {
        win.monitor_panel_open = false
    }

    // Entry 0 is the switch's centre, entry 1 the slider's.
    function report_point(index, point) {
        win.set_list_entry("anchor_points_x", index, point.x)
        win.set_list_entry("anchor_points_y", index, point.y)
    }

    MouseArea {
        objectName: "backdrop"
        anchors.fill: parent
        onClicked: panel.close()
    }

    // Qt 6.4 has no blur without extra modules: the shadow is the offset
    // rounded shape alone (as the buttons' is).
    Rectangle {
        objectName: "shadow"
        x: card.x
        y: card.y + 2
        width: card.width
        height: card.height
        radius: 12
        color: Theme.shadow
    }

    Rectangle {
        id: card
        objectName: "card"
        x: panel.card_x
        y: panel.card_y
        width: panel.card_width
        height: column.implicitHeight + 32
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        // Clicks on the card never reach the backdrop.
        MouseArea {
            anchors.fill: parent
        }

        FocusScope {
            id: key_scope
            objectName: "key_scope"
            anchors.fill: parent
            Keys.onEscapePressed: event => {
                event.accepted = true
                panel.close()
            }

            Column {
                id: column
                x: 16
                y: 16
                width: panel.content_width
                spacing: 10

                Item {
                    objectName: "header"
                    width: parent.width
                    height: Math.max(title.height, 22)

                    BodyText {
                        id: title
                        objectName: "title"
                        width: Math.max(parent.width - 36, 0)
                        text: Tr.t("译声耳返", "Translated voice monitor")
                        font.pixelSize: 14
                        font.weight: Font.DemiBold
                        color: Theme.text
                        wrapMode: Text.Wrap
                    }
                    MonitorSwitch {
                        id: monitor_switch
                        objectName: "monitor_switch"
                        x: parent.width - 36
                        width: 36
                        height: 22
                        checked: panel.monitor_on
                        accessible_label: title.text
                        // The program answers inside the call; the switch then
                        // shows the state it really applied.
                        onToggled: on => {
                            panel.win.change_speak_monitor(on)
                            checked = Qt.binding(() => panel.monitor_on)
                        }
                    }
                }
                BodyText {
                    objectName: "description"
                    width: parent.width
                    text: Tr.t("把“我说”的翻译后声音播放到我的扬声器。",
                               "Hear the translated audio from “I speak” on my speakers.")
                    font.pixelSize: 12
                    color: Theme.text_muted
                    wrapMode: Text.Wrap
                }
                Item {
                    objectName: "volume_row"
                    width: parent.width
                    height: Math.max(volume_label.height, volume_value.height)

                    BodyText {
                        id: volume_label
                        objectName: "volume_label"
                        width: Math.max(parent.width - volume_value.width, 0)
                        text: panel.volume_label
                        font.pixelSize: 12
                        color: Theme.text_muted
                        wrapMode: Text.Wrap
                    }
                    BodyText {
                        id: volume_value
                        objectName: "volume_value"
                        x: parent.width - width
                        text: panel.volume + "%"
                        font.pixelSize: 12
                        color: Theme.text_muted
                    }
                }
                Controls.Slider {
                    id: slider
                    objectName: "slider"

                    // Set while the panel itself moves the handle, so that only
                    // an outside write (the accessibility set-value) is reported.
                    property bool following: false
                    // The names Qt's accessibility reads for the value range.
                    readonly property real minimumValue: from
                    readonly property real maximumValue: to

                    function follow(percent) {
                        following = true
                        value = percent
                        following = false
                    }

                    width: parent.width
                    height: Math.max(implicitHeight, 20)
                    from: 0
                    to: 100
                    stepSize: 1
                    enabled: panel.monitor_on
                    Accessible.name: panel.volume_label

                    Component.onCompleted: follow(panel.volume)
                    onMoved: panel.win.preview_speak_monitor_volume(panel.whole(value))
                    onPressedChanged: {
                        if (!pressed)
                            panel.win.save_speak_monitor_volume(panel.whole(value))
                    }
                    // Keys and drags change the value while pressed; any other
                    // change that is not the panel's own is a set-value, which
                    // counts as a move and a release.
                    onValueChanged: {
                        if (following || pressed)
                            return
                        const percent = panel.whole(value)
                        if (enabled) {
                            panel.win.preview_speak_monitor_volume(percent)
                            panel.win.save_speak_monitor_volume(percent)
                        }
                        follow(panel.volume)
                    }
                }
                BodyText {
                    objectName: "mix_note"
                    width: parent.width
                    text: Tr.t("只调节耳返译声，不改变会议声音、发给对方的译声或扬声器总音量。",
                               "Adjusts only the monitor translation, not meeting audio, sent translation, or system speaker volume.")
                    font.pixelSize: 12
                    color: Theme.text_muted
                    wrapMode: Text.Wrap
                }
                BodyText {
                    objectName: "headphones_advice"
                    width: parent.width
                    text: Tr.t("建议佩戴耳机，避免外放被麦克风再次拾取。",
                               "Use headphones to avoid speaker audio being picked up by your microphone.")
                    font.pixelSize: 12
                    color: Theme.text_muted
                    wrapMode: Text.Wrap
                }
                Loader {
                    objectName: "speaker_notice"
                    active: !panel.speakers_ready
                    visible: active
                    width: parent.width
                    sourceComponent: Component {
                        Notice {
                            text: Tr.t("扬声器尚未就绪，连接后会自动恢复耳返。",
                                       "Speakers are unavailable. Monitoring resumes when they reconnect.")
                        }
                    }
                }
                // The program's own words, as they are.
                Loader {
                    objectName: "message_notice"
                    active: panel.monitor_message !== ""
                    visible: active
                    width: parent.width
                    sourceComponent: Component {
                        Notice {
                            text: panel.monitor_message
                        }
                    }
                }
            }
        }
    }

    component Notice: BodyText {
        font.pixelSize: 12
        color: Theme.danger
        wrapMode: Text.Wrap
    }

    // The volume and the switch follow the window while the panel is open,
    // even after the user moved the slider.
    onVolumeChanged: slider.follow(volume)

    readonly property var switch_centre: {
        const corner = WindowPosition.of(monitor_switch)
        return { "x": corner.x + 18, "y": corner.y + 11 }
    }
    readonly property var slider_centre: {
        const corner = WindowPosition.of(slider)
        return { "x": corner.x + slider.width / 2, "y": corner.y + slider.height / 2 }
    }
    onSwitch_centreChanged: report_point(0, switch_centre)
    onSlider_centreChanged: report_point(1, slider_centre)

    Component.onCompleted: {
        key_scope.forceActiveFocus()
        report_point(0, switch_centre)
        report_point(1, slider_centre)
    }
}
