import QtQuick
import Kelvra.Ui

// The welcome page's preview of the three setup steps: one numbered row per
// step, the same look whichever step is current.
OnboardingCard {
    id: list

    required property MainRoot win

    readonly property var step_titles: [
        Tr.t("系统权限", "Permissions"),
        Tr.t("虚拟声卡", "Virtual devices"),
        Tr.t("会议软件设置", "Meeting app setup")
    ]

    objectName: "OnboardingStepList"

    // Rows stay when the titles change; each reads its title by index.
    Repeater {
        model: 3

        Item {
            id: step_row

            required property int index

            objectName: "OnboardingStepListRow"
            width: list.row_width
            height: 52

            Rectangle {
                objectName: "divider"
                visible: step_row.index <= 1
                y: 51
                width: step_row.width
                height: 1
                color: Theme.border
            }
            Rectangle {
                objectName: "number_circle"
                x: 16
                y: 15
                width: 22
                height: 22
                radius: 11
                color: Theme.surface
                border.width: 1
                border.color: Theme.border

                BodyText {
                    objectName: "number"
                    x: (22 - width) / 2
                    y: (22 - height) / 2
                    width: implicitWidth
                    height: implicitHeight
                    text: String(step_row.index + 1)
                    font.pixelSize: 11
                    color: Theme.text_muted
                    verticalAlignment: Text.AlignVCenter
                }
            }
            BodyText {
                objectName: "title"
                x: 50
                width: step_row.width - 66
                height: 52
                text: list.step_titles[step_row.index]
                font.pixelSize: 14
                color: Theme.text
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
            }
        }
    }
}
