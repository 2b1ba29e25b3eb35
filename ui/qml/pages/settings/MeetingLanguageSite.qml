import QtQuick
import Kelvra.Ui
import "service_index.js" as ServiceIndex

// One of the page's two meeting language selects: side 0 is the language
// the user speaks, side 1 the other party's. At most one is open. Without
// a service language list the choice is the Chinese/English direction.
MeetingLanguageSelect {
    id: site

    required property MainRoot win
    required property int side

    readonly property bool loaded: win.language_list_mode
    readonly property int list_row: side === 0 ? win.source_language_row : win.language_pair_index
    // The direction's row on this side: Chinese first for the user.
    readonly property int direction_row: (win.direction_index !== 0) === (side === 0) ? 1 : 0

    objectName: side === 0 ? "speak_select" : "listen_select"
    title: side === 0 ? Tr.t("我说", "I speak") : Tr.t("对方说", "They speak")
    description: side === 0 ? Tr.t("你讲话用的语言", "The language you speak")
                            : Tr.t("会议里其他人讲话用的语言", "The language others speak in the meeting")
    options: loaded ? win.language_native_names : []
    option_enabled: side === 0 ? win.speak_language_selectable : win.other_language_selectable
    current_index: loaded ? list_row : direction_row
    value_text: loaded ? (list_row >= 0 && list_row < win.language_native_names.length ? win.language_native_names[list_row] : "")
                       : direction_row === 0 ? win.chinese_language_label : win.english_language_label
    first_choice_text: win.chinese_language_label
    second_choice_text: win.english_language_label
    hint_text: win.service_index === ServiceIndex.doubao
        ? Tr.t("需要其他语言请选择其他模型", "Choose another model if you need other languages.") : ""
    open: win.meeting_select_open_side === side
    enabled: !win.translation_running

    onClicked: win.meeting_select_open_side = win.meeting_select_open_side === side ? -1 : side
    onOption_chosen: row => {
        win.meeting_select_open_side = -1
        if (loaded) {
            win.set_meeting_language_pair(side, row)
            return
        }
        const direction = side === 0 ? row : (row === 0 ? 1 : 0)
        if (direction !== win.direction_index) {
            win.direction_index = direction
            win.change_direction(direction)
        }
    }
}
