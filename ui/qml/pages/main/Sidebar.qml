import QtQuick
import QtQuick.Layouts
import "main_page.js" as MainPage
import "settings_page.js" as SettingsPage

// The main view's left pane: brand, the three page entries, the recent
// sessions, then at the bottom the device status row and the footer with
// Settings and the language and theme toggles.
Rectangle {
    id: sidebar

    required property MainRoot win

    // The shown page's entry takes the keys.
    function focus_page_entry() {
        for (let row = 0; row < page_entries.count; ++row) {
            const entry = page_entries.itemAt(row) as NavItem
            if (entry && entry.selected) {
                entry.forceActiveFocus()
                return true
            }
        }
        return false
    }

    color: Theme.surface_sunken

    ColumnLayout {
        objectName: "sidebar_column"
        anchors.fill: parent
        anchors.topMargin: 44
        anchors.bottomMargin: 10
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        spacing: 2

        // Logo and wordmark; 16 below them before the entries.
        Item {
            objectName: "brand_row"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(24, wordmark.implicitHeight) + 16

            BrandLogo {
                objectName: "logo"
                x: 10
                width: 24
                height: 24
            }
            Text {
                id: wordmark
                objectName: "wordmark"
                x: 44
                width: parent.width - 44
                height: parent.height - 16
                text: "Kelvra"
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.text
                verticalAlignment: Text.AlignVCenter
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        Repeater {
            id: page_entries
            model: [{ "page": MainPage.meeting, "icon": "wave", "zh": "会议翻译", "en": "Meeting translation" },
                    { "page": MainPage.venue, "icon": "wave", "zh": "会场口译", "en": "Venue interpretation" },
                    { "page": MainPage.history, "icon": "clock", "zh": "历史记录", "en": "History" }]

            NavItem {
                required property var modelData

                objectName: "page_entry_" + modelData.page
                icon: modelData.icon
                text: Tr.t(modelData.zh, modelData.en)
                selected: sidebar.win.active_page === modelData.page
                Layout.fillWidth: true
                Layout.preferredHeight: 36
                onClicked: sidebar.win.active_page = modelData.page
            }
        }

        Loader {
            objectName: "recent_heading_slot"
            active: sidebar.win.recent_records.count > 0
            visible: active
            Layout.fillWidth: true
            Layout.preferredHeight: 38
            sourceComponent: Text {
                objectName: "MainViewRecentText"
                text: Tr.t("最近", "Recent")
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: Theme.text_muted
                verticalAlignment: Text.AlignBottom
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }

        // Rows that come and go sit in a column of their own: Qt 6.4's
        // layouts can read a destroyed delegate while they rearrange.
        Column {
            objectName: "recent_rows"
            visible: recent_rows.count > 0
            spacing: 2
            Layout.fillWidth: true

            Repeater {
                id: recent_rows
                model: sidebar.win.recent_records

                NavItem {
                    required property string record_id
                    required property string title

                    objectName: "MainViewRow"
                    text: title
                    selected: sidebar.win.active_page === MainPage.history && sidebar.win.selected_record_id === record_id
                    width: parent ? parent.width : 0
                    height: 34
                    onClicked: {
                        sidebar.win.active_page = MainPage.history
                        sidebar.win.open_record(record_id)
                    }
                }
            }
        }

        Item {
            objectName: "sidebar_spacer"
            Layout.fillHeight: true
        }

        Rectangle {
            objectName: "sidebar_separator"
            color: Theme.border
            Layout.fillWidth: true
            Layout.preferredHeight: 1
        }

        DeviceStatusRow {
            objectName: "device_status_row"
            win: sidebar.win
            Layout.fillWidth: true
            Layout.preferredHeight: 36
        }

        RowLayout {
            objectName: "sidebar_footer_row"
            spacing: 2
            Layout.fillWidth: true
            Layout.preferredHeight: 36

            NavItem {
                objectName: "settings_entry"
                icon: "settings"
                text: Tr.t("设置", "Settings")
                Layout.fillWidth: true
                Layout.preferredHeight: 36
                onClicked: {
                    sidebar.win.settings_page = SettingsPage.service
                    sidebar.win.settings_open = true
                }
            }
            SidebarToggle {
                objectName: "language_button"
                text: sidebar.win.ui_english ? "中" : "EN"
                Layout.preferredWidth: 40
                Layout.preferredHeight: 36
                onClicked: {
                    sidebar.win.ui_english = !sidebar.win.ui_english
                    sidebar.win.change_interface_language(sidebar.win.ui_english)
                }
            }
            SidebarToggle {
                objectName: "theme_button"
                icon: Theme.dark ? "sun" : "moon"
                label: Tr.t("外观", "Appearance")
                Layout.preferredWidth: 40
                Layout.preferredHeight: 36
                onClicked: {
                    Theme.dark = !Theme.dark
                    sidebar.win.save_dark_mode(Theme.dark)
                }
            }
        }
    }
}
