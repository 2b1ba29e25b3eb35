import QtQuick
import Kelvra.Ui

// One additional venue output (output 2 and on): its target language, its
// speaker and a Remove button. The row stores nothing: every choice goes up
// with the row's index, and the selects show what the program publishes.
Rectangle {
    id: row

    // The row's place and its entry of the venue's additional outputs.
    required property int index
    required property var speaker_choices
    required property int speaker_index
    required property int language_index
    property bool locked: false
    property var target_languages: []
    signal remove_output(int index)
    signal choose_output_option(int index, int kind, int choice)

    readonly property string title: Tr.t("输出", "Output") + " " + (index + 2)
    readonly property string language_label: Tr.t("目标语言", "Target language")
    readonly property string speaker_label: Tr.t("播报扬声器", "Playback speaker")
    // What the selects share after the labels and gaps, 1 : 2.
    readonly property real select_room: Math.max(0, body.width - language_text.width - speaker_text.width - 3 * 12)

    implicitWidth: Math.max(title_text.implicitWidth + 12 + 76,
                            language_text.implicitWidth + speaker_text.implicitWidth + 3 * 12) + 24
    implicitHeight: 112
    height: 112
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    Item {
        id: header
        objectName: "header"
        x: 12
        y: 12
        width: Math.max(row.width - 24, 0)
        height: 30

        BodyText {
            id: title_text
            objectName: "title"
            height: 30
            text: row.title
            font.pixelSize: 14
            color: Theme.text
            verticalAlignment: Text.AlignVCenter
        }
        AppButton {
            objectName: "remove"
            x: header.width - 76
            width: 76
            height: 30
            text: Tr.t("移除", "Remove")
            disabled: row.locked
            onClicked: row.remove_output(row.index)
        }
    }

    Item {
        id: body
        objectName: "body"
        x: 12
        y: 50
        width: Math.max(row.width - 24, 0)
        height: 34

        BodyText {
            id: language_text
            objectName: "language_label"
            height: 34
            text: row.language_label
            font.pixelSize: 12
            color: Theme.text_muted
            verticalAlignment: Text.AlignVCenter
        }
        VenueSelect {
            id: language_select
            objectName: "language_select"
            x: language_text.width + 12
            width: row.select_room / 3
            height: Math.max(implicitHeight, 34)
            options: row.target_languages
            enabled: !row.locked
            accessible_label: row.title + " · " + row.language_label
            shown_index: row.language_index
            onPicked: choice => row.choose_output_option(row.index, 4, choice)
        }
        BodyText {
            id: speaker_text
            objectName: "speaker_label"
            x: language_select.x + language_select.width + 12
            height: 34
            text: row.speaker_label
            font.pixelSize: 12
            color: Theme.text_muted
            verticalAlignment: Text.AlignVCenter
        }
        VenueSelect {
            id: speaker_select
            objectName: "speaker_select"
            x: speaker_text.x + speaker_text.width + 12
            width: row.select_room * 2 / 3
            height: Math.max(implicitHeight, 34)
            options: row.speaker_choices
            enabled: !row.locked
            accessible_label: row.title + " · " + row.speaker_label
            shown_index: row.speaker_index
            onPicked: choice => row.choose_output_option(row.index, 1, choice)
        }
    }
}
