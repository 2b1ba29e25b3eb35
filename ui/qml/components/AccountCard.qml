import QtQuick

// One row of the account page: a title, an optional wrapped description, an
// action button at the right edge and an optional divider along the bottom.
// The card is as tall as its text needs, never less than the button with
// 12 px above and below.
Item {
    id: card

    property string title
    property string description
    property string action_text
    property string action_icon
    property real action_width: 96
    property bool action_enabled: true
    property string action_accessible_label
    property string action_variant: "ghost"
    property bool show_divider: true
    // A click leaves the keyboard focus on the button (Tab always does).
    property bool focus_on_click: true
    // Room kept free between the text column and the button (a badge).
    property real text_end_inset: 0
    signal activated()

    readonly property real text_width: width - action_width - 16 - text_end_inset
    readonly property real content_height: 21 + (description !== "" ? 2 + description_text.implicitHeight : 0)
    readonly property real card_height: Math.max(content_height, 30) + 24 + (show_divider ? 1 : 0)
    readonly property Item button: action

    implicitHeight: card_height
    height: card_height

    Rectangle {
        objectName: "divider"
        visible: card.show_divider
        y: card.height - 1
        width: card.width
        height: 1
        color: Theme.border
    }
    BodyText {
        objectName: "title"
        y: 12
        width: card.text_width
        height: 21
        text: card.title
        font.pixelSize: 14
        color: Theme.text
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    BodyText {
        id: description_text
        objectName: "description"
        visible: card.description !== ""
        y: 35
        width: card.text_width
        height: visible ? implicitHeight : 0
        text: card.description
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }
    AppButton {
        id: action
        objectName: "action"
        x: card.width - card.action_width
        y: (card.height - (card.show_divider ? 1 : 0) - 30) / 2
        width: card.action_width
        height: 30
        text: card.action_text
        icon: card.action_icon
        variant: card.action_variant
        accessible_label: card.action_accessible_label
        disabled: !card.action_enabled
        onClicked: {
            if (card.focus_on_click)
                action.forceActiveFocus()
            card.activated()
        }
    }
}
