import QtQuick
import Kelvra.Ui

// One caption of an opened history record, centred in a column at most
// 696 wide; 20 px free above the first row and 12 below the last. Stored
// language codes show in capitals, as the live captions' tags do; a missing
// one is derived from the record's source language and whose speech it was.
Item {
    id: row

    // The RecordTranscriptList; untyped, since the list's own type names this row.
    required property var list
    required property int index
    required property string original
    required property string source_code
    required property string target_code
    required property string time
    required property string translation
    required property bool mine
    required property bool venue

    readonly property bool first: Math.abs(index) < 0.000001
    readonly property bool last: Math.abs(index - (list.count - 1)) < 0.000001
    readonly property real content_width: Math.min(width, 760) - 64
    // The original is English exactly when the record's source language is
    // English and the speech was the user's, or neither.
    readonly property bool original_english: list.source_english === mine
    readonly property string original_tag: source_code !== "" ? source_code.toUpperCase() : (original_english ? "EN" : "ZH")
    readonly property string translation_tag: target_code !== "" ? target_code.toUpperCase() : (original_english ? "ZH" : "EN")

    width: list.row_width
    height: entry.bubble_height + 46 + (first ? 20 : 0) + (last ? 12 : 0)
    Accessible.ignored: true

    CaptionEntry {
        id: entry
        objectName: "entry"
        x: (row.width - width) * 0.5
        y: row.first ? 20 : 0
        width: row.content_width
        height: bubble_height + 46
        mine: row.mine
        original_text: row.original
        translation_text: row.translation
        time_text: row.time
        speaker_label: row.venue ? Tr.t("会场", "Venue") : ""
        original_tag: row.original_tag
        translation_tag: row.translation_tag
    }
}
