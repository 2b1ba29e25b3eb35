import QtQuick

// One row of an onboarding checklist: icon, title with an optional grey tag,
// wrapped description, and at the right an action button or a status badge
// (the button wins the reserved width when both are set); a divider closes
// the row unless it is the list's last.
Item {
    id: row

    property string icon: "card"
    property string title
    property bool monospace_title: false
    property string description
    property string tag_text
    property string action_text
    property string badge_text
    property bool status_ok: false
    property bool show_divider: true
    signal activated()
    // The same texts and callback under the names some hosts use.
    property alias badge: row.tag_text
    property alias status_label: row.badge_text
    signal action()

    readonly property real divider_height: show_divider ? 1 : 0
    readonly property real button_width: action_measure.text_width + 26
    readonly property real badge_width: badge_label.implicitWidth + (status_ok ? 34 : 18)
    readonly property real trailing_width: action_text !== "" ? button_width
        : badge_text !== "" ? badge_width : 0
    readonly property real text_width: width - 62 - (trailing_width > 0 ? trailing_width + 12 : 0)
    readonly property real description_height: description === "" ? 0 : description_text.implicitHeight
    readonly property real body_height: Math.max(description_height + 21, 30) + 20

    implicitHeight: body_height + divider_height

    Rectangle {
        objectName: "divider"
        visible: row.show_divider
        y: row.height - 1
        width: row.width
        height: 1
        color: Theme.border
    }
    InfoIcon {
        objectName: "icon"
        x: 16
        y: (row.height - row.divider_height - 18) / 2
        name: row.icon
    }
    BodyText {
        id: title_text
        objectName: "title"
        x: 46
        y: 10
        width: row.text_width - (row.tag_text === "" ? 0 : tag_label.implicitWidth + 24)
        height: 21
        text: row.title
        font.pixelSize: 14
        font.family: row.monospace_title ? "monospace" : tag_label.font.family
        color: Theme.text
        elide: Text.ElideRight
    }
    Rectangle {
        objectName: "tag"
        visible: row.tag_text !== ""
        // Follows the visible end of the title, elided or not.
        x: 46 + Math.min(title_text.implicitWidth, title_text.width) + 8
        y: 10
        width: tag_label.implicitWidth + 16
        height: 20
        radius: 10
        color: Theme.surface_sunken
        BodyText {
            id: tag_label
            objectName: "tag_text"
            x: 8
            height: 20
            text: row.tag_text
            font.pixelSize: 12
            color: Theme.text_muted
            verticalAlignment: Text.AlignVCenter
        }
    }
    BodyText {
        id: description_text
        objectName: "description"
        visible: row.description !== ""
        x: 46
        y: 31
        width: row.text_width
        height: row.description_height
        text: row.description
        font.pixelSize: 12
        color: Theme.text_muted
        wrapMode: Text.WordWrap
    }

    LabelMeasure {
        id: action_measure
        text: row.action_text
    }
    Loader {
        objectName: "action_slot"
        active: row.action_text !== ""
        x: row.width - row.button_width - 16
        y: (row.height - row.divider_height - 30) / 2
        width: row.button_width
        height: 30
        sourceComponent: AppButton {
            objectName: "action_button"
            variant: "secondary"
            text: row.action_text
            onClicked: {
                row.activated()
                row.action()
            }
        }
    }
    Rectangle {
        objectName: "badge"
        visible: row.badge_text !== ""
        x: row.width - row.badge_width - 16
        y: (row.height - row.divider_height - 24) / 2
        width: row.badge_width
        height: 24
        radius: 12
        color: row.status_ok ? Theme.success_soft : Theme.warning_soft
        Loader {
            objectName: "check_slot"
            active: row.status_ok
            x: 9
            y: 6
            width: 12
            height: 12
            sourceComponent: StatusCheckIcon {}
        }
        BodyText {
            id: badge_label
            objectName: "badge_text"
            x: row.status_ok ? 25 : 9
            height: 24
            text: row.badge_text
            font.pixelSize: 12
            color: row.status_ok ? Theme.success : Theme.warning_text
            verticalAlignment: Text.AlignVCenter
        }
    }
}
