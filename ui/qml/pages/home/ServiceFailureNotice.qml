import QtQuick
import Kelvra.Ui
import "settings_page.js" as SettingsPage

// The home panel's card while the last session failed: it names the
// service and offers to start again or to check the service and its key.
RetryNotice {
    id: notice

    required property MainRoot win

    objectName: "ServiceFailureNotice"
    name: win.current_service_name
    message: win.current_notice_text
    onRetry: notice.win.toggle_translation()
    onCheck_service: {
        notice.win.settings_page = SettingsPage.service
        notice.win.settings_open = true
    }
}
