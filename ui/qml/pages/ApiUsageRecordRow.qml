import QtQuick

// One usage record: when and which way, the Token total, the provider
// summary and, on demand, the Token breakdown.
Rectangle {
    id: row

    property string time_text
    property string tokens_text
    property string summary
    property string details
    property bool expanded: false

    function toggle_details() {
        expanded = !expanded
    }

    objectName: "ApiUsageRecordRow"
    height: expanded ? details_line.implicitHeight + 102 : 88
    color: Theme.surface
    border.width: 1
    border.color: Theme.border
    radius: 12

    BodyText {
        objectName: "time_text"
        x: 14
        y: 14
        width: row.width - 28 - tokens.width - 12
        height: 24
        text: row.time_text
        font.pixelSize: 12
        color: Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    BodyText {
        id: tokens
        objectName: "tokens_text"
        x: row.width - 14 - width
        y: 14
        width: implicitWidth
        height: 24
        text: row.tokens_text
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
        text: row.expanded ? Tr.t("收起明细", "Hide details") : Tr.t("Token 明细", "Token details")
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
