import QtQuick

// The account pages' header button: asks the program to bring the account
// and billing state up to date. Off while signed out or while a sign-in
// or linking step waits, since the account is changing under it then.
AppButton {
    id: button

    required property MainRoot win

    readonly property bool account_step_pending: win.browser_sign_in_pending || win.google_link_pending
        || win.sms_pending

    objectName: "SettingsRefreshButton"
    // Wider only where the font needs it, so the label is never cut.
    implicitWidth: Math.max(win.ui_english ? 148 : 100, Math.ceil(label_measure.text_width + 50))
    implicitHeight: 30
    icon: "refresh"
    text: win.browser_sign_in_pending ? Tr.t("刷新中…", "Refreshing…") : Tr.t("刷新", "Refresh")
    disabled: !win.signed_in || account_step_pending
    onClicked: win.sync_account()

    LabelMeasure {
        id: label_measure
        text: button.text
    }
}
