import QtQuick

// One usage record: when and which way, the Token total, the provider
// summary and, on demand, the Token breakdown.
Rectangle {
    id: row

    property string headline
    property string details
    property string leading_note
    property string summary
    property bool expanded: false
    readonly property bool has_focus: toggle.activeFocus
    readonly property string button_text: expanded ? Tr.t("收起明细", "Hide details") : Tr.t("Token 明细", "Token details")
    readonly property real row_height: expanded ? details_line.implicitHeight + 102 : 88

    function toggle_details() {
        expanded = !expanded
    }

    objectName: "ApiUsageRecordRow"
    height: row_height
    color: Theme.background
    border.width: 1
    border.color: Theme.border
    radius: 12

    BodyText {
        objectName: "leading_note"
        x: 14
        y: 14
        width: row.width - 28 - headline_text.width - 12
        height: 24
        text: row.leading_note
        font.pixelSize: 12
        color: Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    BodyText {
        id: headline_text
        objectName: "headline"
        x: row.width - 14 - width
        y: 14
        width: implicitWidth
        height: 24
        text: row.headline
        font.pixelSize: 16
        font.weight: Font.DemiBold
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
    }
    BodyText {
        objectName: "summary_text"
        x: 14
        y: 45
        width: row.width - 28 - 104 - 12
        height: 28
        text: row.summary
        font.pixelSize: 12
        color: Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    AppButton {
        id: toggle
        objectName: "details_toggle"
        x: row.width - 14 - 104
        y: 45
        width: 104
        height: 28
        text: row.button_text
        onClicked: {
            toggle.forceActiveFocus()
            row.toggle_details()
        }
    }
    BodyText {
        id: details_line
        objectName: "details_text"
        visible: row.expanded
        x: 14
        y: 80
        width: row.width - 28
        height: row.expanded ? implicitHeight : 0
        text: row.details
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
}
