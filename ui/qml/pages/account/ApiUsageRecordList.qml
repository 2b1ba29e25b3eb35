import QtQuick

// The personal API usage records, newest first, 10 px apart; as tall as
// its rows, so the page scrolls them.
Column {
    id: list

    property var records: null

    objectName: "ApiUsageRecordList"
    spacing: 10

    Repeater {
        objectName: "api_usage_rows"
        model: list.records
        delegate: ApiUsageRecordRow {
            required property string started_text
            required property string amount_text
            required property string summary_text
            required property string details_text
            width: list.width
            headline: amount_text
            leading_note: started_text
            summary: summary_text
            details: details_text
        }
    }
}
