import QtQuick
import QtQuick.Layouts
import Kelvra.Ui

// One direction of the interpretation route: where the speech comes from,
// the program, and where the translation goes, joined by two arrows and
// centred on the tallest card. The creator gives the width; the height is
// the tallest card's.
Rectangle {
    id: panel

    property string left_title
    property string left_subtitle
    property bool left_emphasized: false
    property string right_title
    property string right_subtitle
    property bool right_emphasized: false
    readonly property real content_height: Math.max(left_card.card_height, middle_card.card_height,
                                                    right_card.card_height)
    // No clamp: a panel narrower than the arrows gives negative cards.
    readonly property real card_width: (width - 72) / 3

    color: "transparent"
    implicitHeight: content_height
    Layout.fillWidth: true
    Layout.minimumHeight: content_height
    Layout.maximumHeight: content_height

    BrandPanelCard {
        id: left_card
        objectName: "left_card"
        x: 0
        y: (panel.content_height - height) / 2
        width: panel.card_width
        title: panel.left_title
        subtitle: panel.left_subtitle
        emphasized: panel.left_emphasized
    }
    BrandPanelArrow {
        objectName: "first_arrow"
        x: panel.card_width + 8
        y: (panel.content_height - 14) / 2
    }
    BrandPanelCard {
        id: middle_card
        objectName: "middle_card"
        x: panel.card_width + 36
        y: (panel.content_height - height) / 2
        width: panel.card_width
        title: "Kelvra"
        subtitle: Tr.t("翻译", "Translate")
    }
    BrandPanelArrow {
        objectName: "second_arrow"
        x: 2 * panel.card_width + 44
        y: (panel.content_height - 14) / 2
    }
    BrandPanelCard {
        id: right_card
        objectName: "right_card"
        x: 2 * panel.card_width + 72
        y: (panel.content_height - height) / 2
        width: panel.card_width
        title: panel.right_title
        subtitle: panel.right_subtitle
        emphasized: panel.right_emphasized
    }
}
