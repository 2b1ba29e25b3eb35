import QtQuick
import QtQuick.Layouts
import "account_requests.js" as AccountRequests
import "settings_page.js" as SettingsPage

// The modal settings panel: navigation on the left (close button, five
// entries), the current page's title and header button above its page on
// the right. A click outside it closes it; the window's LayerStack keeps
// the keys inside it.
Rectangle {
    id: shell

    required property MainRoot win

    // The entries by page number: icon and both labels.
    readonly property var entries: [
        { "icon": "globe", "zh": "翻译服务", "en": "Translation" },
        { "icon": "headphones", "zh": "音频设备", "en": "Audio devices" },
        { "icon": "monitor", "zh": "通用", "en": "General" },
        { "icon": "user", "zh": "账号", "en": "Account" },
        { "icon": "receipt", "zh": "API 用量", "en": "API usage" }
    ]
    readonly property int page: win.settings_page
    readonly property real panel_width: Math.min(width - 80, 780)
    readonly property real panel_height: Math.min(height - 70, 580)
    readonly property real header_height: page === SettingsPage.audio_devices ? 62 : 56
    // A device or voice picker over the panel owns the keys.
    readonly property bool picker_open: win.device_picker_open || win.voice_picker_open
    readonly property int focus_request: win.settings_focus_request

    objectName: "SettingsWindow"
    color: Theme.scrim

    function entry_label(index) {
        const entry = entries[index]
        return entry ? Tr.t(entry.zh, entry.en) : ""
    }

    function open_page(index) {
        win.settings_page = index
        if (index >= SettingsPage.account) {
            win.settings_open = true
            if (win.signed_in)
                win.sync_account()
        }
    }

    function focus_settings_window_input() {
        close_button.forceActiveFocus()
    }
    // Where the keys start when the panel opens on top (LayerStack).
    function place_focus() {
        focus_settings_window_input()
        return true
    }

    onFocus_requestChanged: {
        if (focus_request > 0 && !win.settings_focus_blocked && !picker_open)
            focus_settings_window_input()
    }

    // A control that takes Tab itself (the voice row) counts the press in
    // the window; forward presses go on to the start of the panel. The
    // audio devices page moves the focus itself after its own voice rows'
    // lists (kinds 1 and 2).
    readonly property int tab_request: win.tab_focus_request
    readonly property bool page_voice_rows_list: win.voice_picker_target === 1 || win.voice_picker_target === 2
    onTab_requestChanged: {
        if (tab_request > 0 && !win.tab_focus_backward && !picker_open && !page_voice_rows_list)
            focus_settings_window_input()
    }

    MouseArea {
        objectName: "backdrop_touch_area"
        anchors.fill: parent
        onClicked: win.settings_open = false
    }

    // Qt 6.4 has no blur without extra modules: the shadow is the offset
    // shape alone.
    Rectangle {
        objectName: "panel_shadow"
        x: panel.x
        y: panel.y + 2
        width: panel.width
        height: panel.height
        radius: Theme.radius_large
        color: Theme.shadow
    }

    Rectangle {
        id: panel
        objectName: "panel"
        x: (shell.width - width) / 2
        y: (shell.height - height) / 2
        width: shell.panel_width
        height: shell.panel_height
        radius: 16
        color: Theme.surface

        Item {
            objectName: "panel_clip"
            anchors.fill: parent
            clip: shell.win.is_windows

            MouseArea {
                objectName: "panel_touch_area"
                anchors.fill: parent
            }

            // Square off the rounded corners where the two columns meet:
            // under the columns, so nothing in them (a focus ring) is covered.
            Rectangle {
                x: 185
                y: 1
                width: 16
                height: panel.height - 2
                color: Theme.surface_sunken
            }
            Rectangle {
                x: 201
                y: 1
                width: 16
                height: panel.height - 2
                color: Theme.surface
            }
            RowLayout {
                x: 1
                y: 1
                width: panel.width - 2
                height: panel.height - 2
                spacing: 0

                Rectangle {
                    id: navigation
                    objectName: "navigation_column"
                    Layout.minimumWidth: 200
                    Layout.maximumWidth: 200
                    Layout.fillHeight: true
                    radius: 16
                    color: Theme.surface_sunken

                    ColumnLayout {
                        anchors.fill: parent
                        anchors.topMargin: 16
                        anchors.bottomMargin: 16
                        spacing: 2

                        Item {
                            Layout.preferredHeight: 48
                            Layout.preferredWidth: 184
                            Layout.leftMargin: 8

                            AppButton {
                                id: close_button
                                objectName: "close_button"
                                x: 4
                                width: 36
                                height: 36
                                icon: "close"
                                accessible_label: Tr.t("关闭设置", "Close settings")
                                onClicked: shell.win.settings_open = false
                            }
                        }
                        SettingsEntry { page_index: 0 }
                        SettingsEntry { page_index: 1 }
                        SettingsEntry { page_index: 2 }
                        Item {
                            objectName: "separator"
                            Layout.preferredHeight: 12
                            Layout.preferredWidth: 184
                            Layout.leftMargin: 8
                        }
                        SettingsEntry { page_index: 3 }
                        SettingsEntry { page_index: 4 }
                        Item {
                            objectName: "sidebar_filler"
                            Layout.fillHeight: true
                            Layout.preferredWidth: 184
                            Layout.leftMargin: 8
                        }
                    }
                }

                Rectangle {
                    objectName: "content_column"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    radius: 16
                    color: Theme.surface

                    Item {
                        objectName: "header_area"
                        width: parent.width
                        height: shell.header_height

                        RowLayout {
                            objectName: "header_row"
                            x: 28
                            y: 20
                            width: parent.width - 56
                            height: shell.page === SettingsPage.audio_devices ? 30 : 24
                            spacing: 12

                            BodyText {
                                objectName: "title"
                                Layout.fillWidth: true
                                Layout.fillHeight: true
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                font.pixelSize: 20
                                font.weight: Font.DemiBold
                                color: Theme.text
                                text: shell.entry_label(shell.page)
                            }
                            // At most one header button; each as wide as it says.
                            Loader {
                                objectName: "settings_refresh_slot"
                                active: shell.page > 2
                                visible: active
                                Layout.minimumWidth: implicitWidth
                                Layout.maximumWidth: implicitWidth
                                Layout.minimumHeight: 30
                                Layout.maximumHeight: 30
                                // Taller than the 24 px row: it hangs below it.
                                // Qt 6.4's qmllint has no type for the alignment flags.
                                // qmllint disable type
                                Layout.alignment: Qt.AlignTop
                                // qmllint enable type
                                sourceComponent: SettingsRefreshButton {
                                    win: shell.win
                                }
                            }
                            Loader {
                                objectName: "refresh_devices_slot"
                                active: shell.page === SettingsPage.audio_devices
                                visible: active
                                Layout.minimumWidth: implicitWidth
                                Layout.maximumWidth: implicitWidth
                                Layout.fillHeight: true
                                sourceComponent: RefreshDevicesButton {
                                    win: shell.win
                                }
                            }
                        }
                    }

                    // Page slots, filled by the pages' owners; one at most.
                    Item {
                        objectName: "page_area"
                        y: shell.header_height
                        width: parent.width
                        height: parent.height - y

                        Loader {
                            objectName: "service_page_slot"
                            anchors.fill: parent
                            active: shell.page === SettingsPage.service
                            sourceComponent: ServiceKeysPage {
                                win: shell.win
                            }
                        }
                        Loader {
                            objectName: "audio_devices_page_slot"
                            anchors.fill: parent
                            active: shell.page === SettingsPage.audio_devices
                            sourceComponent: AudioDevicesPage {
                                win: shell.win
                                onFocus_back_requested: shell.focus_settings_window_input()
                            }
                        }
                        Loader {
                            objectName: "account_page_slot"
                            anchors.fill: parent
                            active: shell.page === SettingsPage.account || shell.page === SettingsPage.api_usage
                            sourceComponent: AccountSettingsPage {
                                readonly property MainRoot win: shell.win

                                usage_view: shell.page === SettingsPage.api_usage
                                signed_in: win.signed_in
                                account_busy: win.browser_sign_in_pending || win.google_link_pending
                                    || win.sms_pending
                                account_name: win.account_name
                                account_user_id: win.account_user_id
                                account_user_id_copy: win.account_user_id_copy
                                sign_in_methods_text: win.sign_in_methods_text
                                google_linked: win.google_linked
                                phone_linked: win.phone_linked
                                managed_access: win.managed_access
                                session_running: win.translation_running || win.venue_running
                                balance_insufficient: win.balance_insufficient
                                balance_detail_text: win.balance_detail_localized
                                available_balance_text: win.available_balance_localized
                                account_message: win.account_message_localized
                                keyring_state: win.keyring_state
                                keyring_message: win.keyring_message_localized
                                recharge_url: win.recharge_url
                                latest_records: win.latest_records
                                is_windows: win.is_windows

                                onSign_in_requested: AccountRequests.sign_in(win)
                                onGoogle_link_requested: win.link_google_account()
                                onPhone_link_requested: win.open_phone_link()
                                onTop_up_requested: AccountRequests.top_up(win)
                                onService_mode_change_requested: managed => win.change_billing_mode(managed)
                                onUsage_view_requested: AccountRequests.view_usage(win)
                                onServices_configure_requested: AccountRequests.configure_services(win)
                                onCopy_requested: text => win.copy_to_clipboard(text)
                                onRecharge_reopen_requested: win.reopen_recharge_page()
                                onUsage_page_requested: win.open_usage_page()
                                onSign_out_requested: win.request_sign_out()
                                onKeyring_unlock_requested: win.ask_keyring_again()
                                onKeyring_keep_requested: win.ask_keyring_again()
                            }
                        }
                        Loader {
                            objectName: "general_page_slot"
                            anchors.fill: parent
                            active: shell.page === SettingsPage.general
                            sourceComponent: GeneralSettingsPage {
                                win: shell.win
                            }
                        }
                    }
                }
            }

            Rectangle {
                objectName: "panel_outline"
                anchors.fill: parent
                radius: 16
                color: "transparent"
                border.width: 1
                border.color: Theme.border
            }
        }
    }

    component SettingsEntry: NavItem {
        required property int page_index

        Layout.preferredHeight: 36
        Layout.preferredWidth: 184
        Layout.leftMargin: 8
        objectName: "nav_entry_" + page_index
        icon: shell.entries[page_index].icon
        text: shell.entry_label(page_index)
        selected: shell.page === page_index
        onClicked: shell.open_page(page_index)
    }
}
