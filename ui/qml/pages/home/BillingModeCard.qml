import QtQuick
import QtQuick.Layouts
import Kelvra.Ui

// The setup card's billing row: the account's service or the user's own
// keys, the mode in force drawn as the primary button. A press only asks
// the window; the highlight moves when the window reports the new mode.
// Neither option acts while a session or the venue runs.
PanelCardRow {
    id: card

    required property MainRoot win

    readonly property bool locked: win.translation_running || win.venue_running

    objectName: "BillingModeCard"
    // 16 + 18 + 12 + 112 + 12 + 144 + 12 + 144 + 12 + 16: only the filler shrinks.
    implicitWidth: 498
    implicitHeight: 51
    icon: "key"
    label: Tr.t("计费方式", "Billing")

    BillingOptionCell {
        objectName: "service_option"
        text: Tr.t("Kelvra 服务", "Kelvra service")
        variant: card.win.managed_access ? "primary" : "ghost"
        disabled: card.locked
        onClicked: card.win.select_billing_mode(true)
    }
    BillingOptionCell {
        objectName: "own_api_option"
        text: Tr.t("个人 API", "Your own API")
        variant: card.win.managed_access ? "ghost" : "primary"
        disabled: card.locked
        onClicked: card.win.select_billing_mode(false)
    }
    Item {
        objectName: "filler"
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: 0
        Layout.preferredWidth: 0
    }
}
