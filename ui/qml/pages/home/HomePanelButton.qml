import QtQuick
import Kelvra.Ui

// The link to the meeting application's setup example, beside the meeting
// app card's intro line. It keeps its window rectangle current for the
// example; its size is fixed by the interface language.
AppButton {
    id: button

    required property MainRoot win

    objectName: "HomePanelButton"
    width: win.ui_english ? 156 : 98
    height: 24
    variant: "link"
    text: win.is_windows ? Tr.t("配置参考", "Configuration reference") : Tr.t("查看配置示例", "View setup example")
    label_font_size: 12
    label_font_weight: Font.Medium
    onClicked: win.meeting_app_example_open = true

    ReportedRect {
        target: button
        report_width: button.win.ui_english ? 156 : 98
        report_height: 24
        onReported: (x, y, width, height) => {
            button.win.setup_example_anchor_x = x
            button.win.setup_example_anchor_y = y
            button.win.setup_example_anchor_width = width
            button.win.setup_example_anchor_height = height
        }
    }
}
