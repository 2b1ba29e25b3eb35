import QtQuick
import QtQuick.Shapes
import Kelvra.Ui

// The wizard's bottom bar: Back (after the first step), the later button
// (step 2 while the virtual devices are missing) and the primary button,
// which goes on or, on the last step, closes the wizard and records it as
// done. These buttons are the only writers of the step while the wizard is
// open. Each button is as wide as its label measures plus its padding.
Item {
    id: footer

    required property MainRoot win

    readonly property int step: win.onboarding_step
    readonly property bool last_step: step >= 3
    readonly property bool primary_enabled: step !== 2
        || (!win.virtual_devices_missing && !win.driver_installing)
    readonly property string primary_label: step === 0 ? Tr.t("开始设置", "Get started")
        : step === 3 ? Tr.t("开始使用", "Start using Kelvra")
        : Tr.t("继续", "Continue")
    readonly property string back_label: Tr.t("上一步", "Back")
    readonly property string later_label: win.is_windows ? Tr.t("稍后配置", "Configure later")
                                                          : Tr.t("稍后再装", "Install later")
    // The arrow sits in the room the first three steps add to the label.
    readonly property bool shows_arrow: step !== 3
    readonly property real primary_width: primary_measure.text_width + (shows_arrow ? 60 : 34)

    objectName: "onboarding_footer"
    implicitHeight: 71

    // Set once the last step has closed the wizard, so a second activation
    // in the same pass records nothing twice.
    property bool finished: false

    function primary_action() {
        if (!primary_enabled || finished)
            return
        const root = win
        if (root.onboarding_step >= 3) {
            finished = true
            root.onboarding_open = false
            root.finish_onboarding()
            return
        }
        root.onboarding_step = Math.min(root.onboarding_step + 1, 2147483647)
    }

    // Each gives its button the keys; false while it is off or absent.
    function focus_button(button) {
        if (!button || !button.enabled)
            return false
        button.forceActiveFocus()
        return true
    }
    function focus_primary() {
        return focus_button(primary_button)
    }
    function focus_later() {
        return focus_button(later_slot.item as Item)
    }

    component Measure: LabelMeasure {
        font_size: 14
        font_weight: Font.Medium
    }
    Measure {
        id: primary_measure
        text: footer.primary_label
    }
    Measure {
        id: back_measure
        text: footer.back_label
    }
    Measure {
        id: later_measure
        text: footer.later_label
    }

    component FooterButton: AppButton {
        y: 16
        height: 39
        label_font_size: 14
    }

    Loader {
        objectName: "back_slot"
        active: footer.step > 0
        x: 32
        sourceComponent: FooterButton {
            objectName: "OnboardingWizardButton"
            variant: "ghost"
            width: back_measure.text_width + 34
            text: footer.back_label
            onClicked: footer.win.onboarding_step = Math.max(footer.win.onboarding_step - 1, -2147483648)
        }
    }
    Loader {
        id: later_slot
        objectName: "later_slot"
        active: footer.step === 2 && footer.win.virtual_devices_missing
        x: primary_button.x - 8 - later_measure.text_width - 34
        sourceComponent: FooterButton {
            objectName: "OnboardingWizardButton2"
            variant: "ghost"
            width: later_measure.text_width + 34
            text: footer.later_label
            disabled: footer.win.driver_installing
            onClicked: footer.win.onboarding_step = Math.min(footer.win.onboarding_step + 1, 2147483647)
        }
    }
    FooterButton {
        id: primary_button
        objectName: "primary_button"
        x: footer.width - 32 - width
        width: footer.primary_width
        variant: "primary"
        // The label is drawn below, placed by the step; the name stays.
        accessible_label: footer.primary_label
        disabled: !footer.primary_enabled
        onClicked: footer.primary_action()

        Text {
            objectName: "primary_label"
            x: footer.shows_arrow ? 16 : 0
            width: footer.shows_arrow ? primary_button.width - 60 : primary_button.width
            height: primary_button.height
            text: footer.primary_label
            textFormat: Text.PlainText
            font.pixelSize: 14
            font.weight: Font.Medium
            color: Theme.on_accent
            horizontalAlignment: footer.shows_arrow ? Text.AlignLeft : Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
        Loader {
            objectName: "arrow_slot"
            active: footer.shows_arrow
            x: primary_button.width - 34
            y: 10.5
            width: 18
            height: 18
            sourceComponent: IconPath {
                path: "M 5 12 L 19 12 M 13 6 L 19 12 L 13 18"
                stroke_width: 1.5
                stroke_color: Theme.on_accent
                cap_style: ShapePath.RoundCap
                join_style: ShapePath.RoundJoin
            }
        }
    }
}
