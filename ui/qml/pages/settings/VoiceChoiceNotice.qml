import QtQuick
import Kelvra.Ui

// The line under the audio devices page's voice buttons: grey while a
// translation runs (voices cannot change then), red for the last voice
// message otherwise. The program's refusal "翻译中不能更改音色，请先停止翻译"
// can still be set after the translation stopped; it keeps its own wording
// then instead of claiming the saved voice is gone.
BodyText {
    required property MainRoot win

    readonly property string running_refusal: "翻译中不能更改音色，请先停止翻译"
    readonly property string save_failure: "音色设置保存失败，请重试"
    readonly property bool grey: win.translation_running || win.voice_settings_message === running_refusal

    text: grey ? Tr.t(running_refusal, "Stop translation before changing voices")
        : win.voice_settings_message === save_failure ? Tr.t(save_failure, "Couldn't save the voice setting; try again")
        : Tr.t("已保存的音色不可用，请重新选择", "The saved voice is unavailable; choose another voice")
    font.pixelSize: 12
    color: grey ? Theme.text_muted : Theme.danger
    wrapMode: Text.WordWrap
}
