import QtQuick
import QtQuick.Controls as Controls
import Kelvra.Ui
import "root_numbers.js" as RootNumbers

// How loud the other side's translated speech plays on the user's own
// speakers. The slider shows `playback_volume`; a change by the user is
// written back rounded, then handed to the program, which applies and saves
// it. 0 mutes only that speech: translation and captions go on.
Item {
    id: row

    required property MainRoot win

    readonly property bool english: win.ui_english
    readonly property int volume: win.playback_volume
    readonly property string hint: english ? "0% mutes Kelvra; translation and text continue"
                                           : "0% 仅静音 Kelvra，翻译与文本继续输出"
    readonly property real text_width: Math.max(0, width - 256)
    readonly property real row_height: hint === "" ? 53 : Math.max(hint_text.implicitHeight + 23, 28) + 25

    function apply(value) {
        row.win.playback_volume = RootNumbers.rounded(value)
        row.win.change_speaker_volume(row.win.playback_volume)
    }

    objectName: "SpeakerVolumeRow"
    implicitHeight: row_height
    height: row_height
    onVolumeChanged: slider.follow(volume)

    Rectangle {
        objectName: "divider"
        y: row.row_height - 1
        width: row.width
        height: 1
        color: Theme.border
    }
    BodyText {
        objectName: "title"
        y: 12
        width: row.text_width
        height: 21
        text: row.english ? "Speaker volume" : "扬声器音量"
        font.pixelSize: 14
        color: Theme.text
        elide: Text.ElideRight
    }
    BodyText {
        id: hint_text
        objectName: "hint"
        y: 35
        width: row.text_width
        height: implicitHeight
        visible: row.hint !== ""
        text: row.hint
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
    Controls.Slider {
        id: slider
        objectName: "speaker_volume_slider"

        // Set while the row moves the handle to the window's value, so that
        // only the user's changes (drag, click, keys, a screen reader's
        // set-value) are written back.
        property bool following: false
        // The names Qt's accessibility reads for the value range.
        readonly property real minimumValue: from
        readonly property real maximumValue: to

        function follow(percent) {
            following = true
            value = percent
            following = false
        }

        x: row.width - 240
        y: (row.row_height - 28) / 2
        width: 182
        height: 28
        from: 0
        to: 100
        stepSize: 1
        Accessible.name: row.english ? "Speaker volume" : "扬声器音量"

        Component.onCompleted: follow(row.volume)
        onValueChanged: {
            if (!following)
                row.apply(value)
        }
    }
    BodyText {
        objectName: "percent"
        x: row.width - 46
        y: (row.row_height - 28) / 2
        width: 46
        height: 28
        text: row.volume === 0 ? (row.english ? "Muted" : "静音") : row.volume + "%"
        font.pixelSize: 12
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
    }
}
