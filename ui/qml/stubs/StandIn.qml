import QtQuick

// What a layer shows until its screen is built: a scrim over the layers
// below and a card with the screen's name, so a shot shows which layers
// are up and in which order.
Rectangle {
    id: stand_in

    property string label

    color: Theme.scrim

    Rectangle {
        anchors.centerIn: parent
        width: name_text.implicitWidth + 48
        height: name_text.implicitHeight + 32
        radius: Theme.radius_medium
        color: Theme.surface
        border.color: Theme.border

        BodyText {
            id: name_text
            anchors.centerIn: parent
            text: stand_in.label
            font.pixelSize: Theme.font_size_body
            font.weight: Font.DemiBold
            color: Theme.text
        }
    }
}
