import QtQuick
import Kelvra.Ui
import "service_index.js" as ServiceIndex

// The audio devices page's voice row: the current voice of the chosen
// service, opening the window's voice list, which makes the choice. The
// row takes the focus back when that list closes while it owns the
// settings window's keyboard traversal.
VoiceSelect {
    id: picker

    required property MainRoot win

    readonly property bool doubao: win ? win.service_index === ServiceIndex.doubao : false
    readonly property bool cloning: win ? (doubao ? win.doubao_clone_voice : win.qwen_realtime_clone_selected) : false

    title: Tr.t("翻译音色", "Voice")
    description: cloning
        ? Tr.t("按每路输入实时克隆说话人音色，无需预先创建",
               "Clone each input speaker in real time; no pre-created voice is needed")
        : Tr.t("切换后请重新开始翻译；两路译声使用同一音色",
               "Restart translation after switching; both directions share one voice")
    value_text: !win ? "" : doubao ? win.voice_row_label(win.doubao_voice_labels, win.doubao_voice_index)
                                   : win.voice_row_label(win.qwen_voice_labels, win.qwen_voice_index)
    accepts_input: win ? !win.translation_running : false
    open: win ? win.voice_picker_open : false
    focus_request: win ? win.settings_open && win.voice_picker_target === 0 && win.voice_picker_in_settings
                         && !win.voice_picker_open : false

    onClicked: {
        if (!win)
            return
        win.voice_picker_target = 0
        win.voice_picker_open = !win.voice_picker_open
    }
    onAnchor_changed: anchor => {
        if (win)
            win.voice_anchor_settings = anchor
    }
    // The page moves the focus on; the list no longer hands it back here.
    onTab_pressed: backwards => {
        if (win)
            win.voice_picker_in_settings = false
    }
}
