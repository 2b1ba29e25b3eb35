import QtQuick
import QtQuick.Controls as Controls

// The settings window's General page: interface language, theme, running
// the first-run guide again, the geolocation data attribution and where
// the settings live. Choices go to the window first, then to the program,
// which stores them.
Item {
    id: general_page

    required property MainRoot win

    readonly property real page_width: Math.max(width, 50)
    // The rows' own heights plus the bottom padding.
    readonly property real column_height: column.implicitHeight
    readonly property real content_height: Math.max(height, column_height)
    // Both flags hold from creation on, so the first layout already leaves
    // room for the bar.
    readonly property bool scroll_bar_shown: content_height > height
    readonly property bool scroll_bar_space: content_height > height
    readonly property real content_width: page_width - (win.is_windows && scroll_bar_space ? 15 : 0)
    readonly property real row_width: content_width - 56

    objectName: "GeneralSettingsPage"

    function choose_language(english) {
        if (english === win.ui_english)
            return
        win.ui_english = english
        win.change_interface_language(english)
    }

    function choose_theme(dark) {
        if (dark === Theme.dark)
            return
        Theme.dark = dark
        win.save_dark_mode(dark)
    }

    // Closing the settings window takes this page down: keep the window.
    function run_onboarding_again() {
        const window = win
        window.settings_open = false
        window.onboarding_step = 0
        window.onboarding_open = true
    }

    KeepFocusInView {
        flickable: viewport
    }

    Flickable {
        id: viewport
        objectName: "general_page_viewport"
        anchors.fill: parent
        contentWidth: general_page.content_width
        contentHeight: general_page.content_height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        Controls.ScrollBar.vertical: Controls.ScrollBar {
            objectName: "general_page_toolkit_bar"
            policy: Platform.is_windows ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded
        }

        Column {
            id: column
            objectName: "general_page_column"
            width: general_page.content_width
            bottomPadding: 24

            SectionLabel {
                x: 28
                width: general_page.row_width
                first: true
                text: Tr.t("外观", "Appearance")
            }
            SettingRow {
                objectName: "language_row"
                x: 28
                width: general_page.row_width
                title: Tr.t("界面语言", "Interface language")
                note: Tr.t("只改变界面文字，不影响翻译语言", "Changes interface text only, not translation languages")
                control_width: language_switch.implicitWidth
                control_height: 36

                SegmentedSwitch {
                    id: language_switch
                    objectName: "language_switch"
                    anchors.fill: parent
                    first_label: "简体中文"
                    second_label: "English"
                    second_selected: general_page.win.ui_english
                    onOption_chosen: english => general_page.choose_language(english)
                }
            }
            SettingRow {
                objectName: "theme_row"
                x: 28
                width: general_page.row_width
                title: Tr.t("主题", "Theme")
                note: Tr.t("字幕区在深色下更适合长时间会议", "Dark mode is easier on the eyes in long meetings")
                control_width: theme_switch.implicitWidth
                control_height: 36

                SegmentedSwitch {
                    id: theme_switch
                    objectName: "theme_switch"
                    anchors.fill: parent
                    first_label: Tr.t("浅色", "Light")
                    second_label: Tr.t("深色", "Dark")
                    second_selected: Theme.dark
                    onOption_chosen: dark => general_page.choose_theme(dark)
                }
            }
            SectionLabel {
                x: 28
                width: general_page.row_width
                text: Tr.t("引导", "Onboarding")
            }
            SettingRow {
                objectName: "onboarding_row"
                x: 28
                width: general_page.row_width
                title: Tr.t("重新运行首次启动引导", "Run onboarding again")
                note: Tr.t("重新检查权限、音频组件和会议设备", "Review permissions, audio components and meeting devices")
                control_width: start_measure.text_width + 26
                control_height: 30

                LabelMeasure {
                    id: start_measure
                    text: start_button.text
                }
                AppButton {
                    id: start_button
                    objectName: "start_button"
                    anchors.fill: parent
                    variant: "secondary"
                    text: Tr.t("开始", "Start")
                    onClicked: general_page.run_onboarding_again()
                }
            }
            SettingTitleBlock {
                objectName: "attribution_block"
                x: 28
                width: general_page.row_width
                title: "IP Geolocation by DB-IP"
                description: "https://db-ip.com · CC BY 4.0"
            }
            SectionLabel {
                x: 28
                width: general_page.row_width
                text: Tr.t("关于", "About")
            }
            SettingTitleBlock {
                objectName: "about_block"
                x: 28
                width: general_page.row_width
                title: "Kelvra"
                description: Tr.t("版本 0.1.0 · 设置文件", "Version 0.1.0 · Settings file") + " "
                    + general_page.win.settings_file_path
                show_divider: false
            }
        }
    }

    PageScrollBar {
        objectName: "general_page_scroll_bar"
        viewport: viewport
        shown: Platform.is_windows && general_page.scroll_bar_shown
        x: general_page.page_width - 15
        height: general_page.height
        content_height: general_page.content_height
    }
}
