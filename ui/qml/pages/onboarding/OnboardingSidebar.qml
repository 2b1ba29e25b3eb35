import QtQuick
import Kelvra.Ui

// The wizard's left column: the product mark and name, then one row per
// step, marked done once the wizard is past it.
Rectangle {
    id: sidebar

    required property MainRoot win

    readonly property var step_names: [
        Tr.t("欢迎", "Welcome"),
        Tr.t("系统权限", "Permissions"),
        Tr.t("虚拟声卡", "Virtual devices"),
        Tr.t("会议软件设置", "Meeting app setup")
    ]

    objectName: "onboarding_sidebar"
    color: Theme.surface_sunken

    Column {
        width: sidebar.width

        Item {
            width: 1
            height: 46
        }
        Item {
            objectName: "brand_row"
            x: 10
            width: 232
            height: 44

            BrandLogo {
                x: 10
                y: 4
                width: 24
                height: 24
            }
            BodyText {
                objectName: "product_name"
                x: 44
                y: 4
                height: 24
                text: "Kelvra"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: Theme.text
                verticalAlignment: Text.AlignVCenter
            }
        }
        // Rows stay when the names change; each reads its name by index.
        Repeater {
            model: 4

            OnboardingStepItem {
                objectName: "OnboardingWizardRow"
                label: sidebar.step_names[index]
                onboarding_step: sidebar.win.onboarding_step
            }
        }
    }
}
