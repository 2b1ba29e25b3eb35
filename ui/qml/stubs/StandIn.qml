import QtQuick

// What a layer shows until its screen is built: a light veil over the
// layers below and a card with the screen's name. The cards cascade by
// layer, so a shot of several layers shows each and their order.
Rectangle {
    id: stand_in

    property string label
    // The layer's place among the window's layers.
    readonly property int layer_index: parent && parent.parent ? index_of(parent.parent.children, parent) : 0

    color: Theme.tint_light

    function index_of(items, item) {
        for (let i = 0; i < items.length; ++i) {
            if (items[i] === item)
                return i
        }
        return 0
    }

    Rectangle {
        objectName: "card"
        x: 48 + stand_in.layer_index * 40
        y: 96 + stand_in.layer_index * 28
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
