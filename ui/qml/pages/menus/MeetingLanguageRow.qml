import QtQuick

// One meeting language of the picker. The third row opens the "more
// languages" group with a divider and a caption above its option.
Column {
    id: meeting_row

    required property MainRoot win
    required property int index
    required property string chinese_name
    required property string english_name
    required property string native_name
    required property int speak_choice
    required property int other_choice
    property real row_width

    readonly property bool first_side: win.language_picker_side === 0
    readonly property int side_value: first_side ? speak_choice : other_choice
    readonly property string local_label: win.ui_english ? english_name : chinese_name
    readonly property bool starts_group: index === 2

    objectName: "MeetingLanguageRow"
    width: Math.max(row_width, option.minimum_width)
    height: option.height + (starts_group ? 36 : 0)

    Item {
        objectName: "LanguageGroupDivider"
        visible: meeting_row.starts_group
        width: meeting_row.row_width
        height: visible ? 13 : 0

        Rectangle {
            x: 4
            y: 6
            width: parent.width - 8
            height: 1
            color: Theme.border
        }
    }
    Item {
        objectName: "MoreLanguagesHeader"
        visible: meeting_row.starts_group
        width: meeting_row.row_width
        height: visible ? 23 : 0

        BodyText {
            x: 10
            y: 2
            height: 17
            font.pixelSize: 11
            color: Theme.text_muted
            text: Tr.t("更多语言", "More languages")
        }
    }
    OptionRow {
        id: option
        objectName: "option"
        width: meeting_row.width
        title: meeting_row.native_name
        subtitle: meeting_row.local_label !== meeting_row.native_name ? meeting_row.local_label : ""
        enabled: !meeting_row.win.translation_running && meeting_row.side_value >= 0
        selected: meeting_row.win.language_list_mode
                  ? meeting_row.index === (meeting_row.first_side ? meeting_row.win.source_language_row
                                                                  : meeting_row.win.language_pair_index)
                  : meeting_row.side_value >= 0 && meeting_row.side_value === meeting_row.win.direction_index
        highlighted: enabled && meeting_row.index === meeting_row.win.language_picker_highlight
        onClicked: meeting_row.win.select_language_option(meeting_row.index)
    }
}
