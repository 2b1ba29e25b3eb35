import QtQuick
import Kelvra.Ui

// The Qwen and the Doubao voice rows of the audio devices page, one under
// the other. The rows draw no list: the page opens the window's list for
// the row that asks, and gets each row's box rectangle to place it.
Item {
    id: picker

    property bool qwen_clone: false
    property string qwen_value
    property bool doubao_clone: false
    property string doubao_value
    property bool list_open: false
    property bool list_is_doubao: false
    property bool return_focus: false
    property bool pickers_enabled: true
    // A row asked for the focus: each new request number moves it, toward
    // the first row (`first_row_flag`) or the second from the row whose list
    // asked (`focus_target`: 1 the Qwen row, 2 the Doubao row). Past either
    // end the request is passed on, with the direction.
    property int focus_request: 0
    property int focus_target: 0
    property bool first_row_flag: false
    signal anchor_reported(rect anchor, bool is_doubao)
    signal leave_focus(bool backward)
    signal toggle_list(bool is_doubao)
    signal focus_passed_on(bool first_row)

    readonly property string clone_text: Tr.t("按每路输入实时克隆说话人音色，无需预先创建",
                                              "Clone each input speaker in real time; no pre-created voice is needed")
    readonly property real picker_height: qwen_row.row_height + doubao_row.row_height

    implicitHeight: picker_height
    height: picker_height

    // The row's top and height in this item, for a page that scrolls it
    // into view.
    function row_span(is_doubao) {
        return is_doubao ? { y: doubao_row.y, height: doubao_row.row_height }
                         : { y: qwen_row.y, height: qwen_row.row_height }
    }

    function focus_row(is_doubao) {
        if (is_doubao)
            doubao_row.focus_voice_select()
        else
            qwen_row.focus_voice_select()
    }

    onFocus_requestChanged: {
        if (focus_request < 1)
            return
        if (focus_target === 2 && first_row_flag)
            qwen_row.focus_voice_select()
        else if (focus_target !== 2 && !first_row_flag)
            doubao_row.focus_voice_select()
        else
            focus_passed_on(first_row_flag)
    }

    VoiceSelect {
        id: qwen_row
        objectName: "qwen_row"
        width: picker.width
        title: Tr.t("千问音色", "Qwen voice")
        description: picker.qwen_clone ? picker.clone_text
            : Tr.t("切换后请重新开始翻译；两路译声使用同一音色",
                   "Restart translation after switching; both directions share one voice")
        value_text: picker.qwen_value
        open: picker.list_open && !picker.list_is_doubao
        focus_request: picker.return_focus && !picker.list_is_doubao
        accepts_input: picker.pickers_enabled
        onAnchor_changed: anchor => picker.anchor_reported(anchor, false)
        onClicked: picker.toggle_list(false)
        onTab_pressed: backwards => {
            if (backwards)
                picker.leave_focus(true)
            else
                doubao_row.focus_voice_select()
        }
    }

    VoiceSelect {
        id: doubao_row
        objectName: "doubao_row"
        y: qwen_row.row_height
        width: picker.width
        title: Tr.t("豆包音色", "Doubao voice")
        description: picker.doubao_clone ? picker.clone_text
            : Tr.t("固定音色用于中文或英语译声；两路译声使用同一音色",
                   "Fixed voices support Chinese or English; both directions use the same voice")
        value_text: picker.doubao_value
        open: picker.list_open && picker.list_is_doubao
        focus_request: picker.return_focus && picker.list_is_doubao
        accepts_input: picker.pickers_enabled
        onAnchor_changed: anchor => picker.anchor_reported(anchor, true)
        onClicked: picker.toggle_list(true)
        onTab_pressed: backwards => {
            if (backwards)
                qwen_row.focus_voice_select()
            else
                picker.leave_focus(false)
        }
    }
}
