import QtQuick
import QtQuick.Layouts
import Kelvra.Ui

// The setup card's row for a user on their own keys without a key for the
// page's service: the message, elided first when the row narrows, and the
// way to the key editor. The button keeps its window centre current.
PanelCardRow {
    id: card

    required property MainRoot win

    readonly property bool button_enabled: !win.browser_sign_in_pending && !win.translation_running
        && !win.venue_running
    // Whole pixels: the row's layout rounds its cells, and the button fills its cell.
    readonly property real button_width: Math.ceil(label_measure.text_width + 28)

    objectName: "OwnApiOptionCard"
    implicitHeight: 51
    icon: "key"
    label: Tr.t("个人 API", "Your own API")

    Text {
        objectName: "message"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: 0
        Layout.preferredWidth: implicitWidth
        text: Tr.t("尚未配置所选模型的 API Key", "No API key for the selected model")
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }
    Item {
        objectName: "button_cell"
        Layout.minimumWidth: card.button_width
        Layout.maximumWidth: card.button_width
        Layout.preferredWidth: card.button_width
        Layout.fillHeight: true

        LabelMeasure {
            id: label_measure
            text: configure_button.text
        }
        AppButton {
            id: configure_button
            objectName: "configure_button"
            y: 10.5
            width: card.button_width
            height: 30
            variant: "primary"
            text: Tr.t("配置 API Key", "Configure API key")
            disabled: !card.button_enabled
            onClicked: card.win.choose_own_api()
        }
        ReportedRect {
            target: configure_button
            report_height: 30
            onReported: (x, y, width, height) => {
                card.win.own_api_button_center_x = x + width / 2
                card.win.own_api_button_center_y = y + height / 2
            }
        }
    }
}
