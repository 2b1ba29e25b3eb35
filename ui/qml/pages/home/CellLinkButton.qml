import QtQuick
import Kelvra.Ui

// A compact link button centred vertically in a setup card row's cell; the
// row gives the cell its width and height.
Item {
    id: cell

    property alias text: button.text
    readonly property AppButton button: button
    signal clicked()

    implicitWidth: 80
    implicitHeight: 51

    AppButton {
        id: button
        objectName: cell.objectName + "_button"
        y: (cell.height - height) / 2
        width: cell.width
        height: 30
        variant: "link"
        onClicked: cell.clicked()
    }
}
