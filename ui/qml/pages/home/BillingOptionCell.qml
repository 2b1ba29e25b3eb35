import QtQuick
import QtQuick.Layouts
import Kelvra.Ui

// A 144 wide cell of the billing row holding one option button, centred in
// the row's height.
Item {
    id: cell

    property alias text: button.text
    property alias variant: button.variant
    property alias disabled: button.disabled
    readonly property alias button: button
    signal clicked()

    Layout.minimumWidth: 144
    Layout.maximumWidth: 144
    Layout.preferredWidth: 144
    Layout.fillHeight: true

    AppButton {
        id: button
        objectName: cell.objectName + "_button"
        y: 10.5
        width: 144
        height: 30
        onClicked: cell.clicked()
    }
}
