import QtQuick

// "Querying voices…" beside a small spinner at the row's top.
BusyLine {
    objectName: "VoiceQueryProgressRow"
    text: Tr.t("正在查询音色…", "Querying voices…")
}
