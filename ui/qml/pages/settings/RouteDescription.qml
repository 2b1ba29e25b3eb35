import QtQuick
import Kelvra.Ui

// One sentence under the two meeting language selects: who speaks what,
// and that both directions are spoken.
BodyText {
    id: sentence

    required property MainRoot win

    function name_at(row) {
        const names = win ? win.language_native_names : []
        return row >= 0 && row < names.length ? names[row] : ""
    }

    objectName: "RouteDescription"
    topPadding: 6
    font.pixelSize: 12
    wrapMode: Text.Wrap
    color: Theme.text_muted
    text: {
        if (!win)
            return ""
        if (win.language_list_mode) {
            const speak = name_at(win.source_language_row)
            const listen = name_at(win.language_pair_index)
            return win.ui_english
                ? "I speak " + speak + "; they speak " + listen + ". Both directions use translated speech."
                : "我说" + speak + "，对方说" + listen + "；双向翻译并播报译声。"
        }
        return win.direction_index === 0
            ? Tr.t("我说中文，对方听到英语；对方说英语，我看到中文字幕、听到中文译声",
                   "I speak Chinese and they hear English; they speak English and I get Chinese captions and voice")
            : Tr.t("我说英语，对方听到中文；对方说中文，我看到英文字幕、听到英文译声",
                   "I speak English and they hear Chinese; they speak Chinese and I get English captions and voice")
    }
}
