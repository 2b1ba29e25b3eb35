import QtQuick

// One entry of the first-run wizard's step list: a circle with the step's
// number (a check mark once passed) and its name. Display only.
Item {
    id: step_item

    required property int index
    property string label
    // The step the wizard shows, bound by the wizard.
    property int onboarding_step
    // The name under the name some hosts use.
    property alias title: step_item.label

    readonly property bool current: onboarding_step === index
    readonly property bool done: onboarding_step > index
    readonly property int step_number: index + 1

    x: 10
    implicitWidth: 232
    implicitHeight: 40

    Rectangle {
        objectName: "circle"
        x: 10
        y: 9
        width: 22
        height: 22
        radius: 11
        color: step_item.current ? Theme.text : step_item.done ? Theme.success_soft : Theme.surface
        border.width: step_item.current || step_item.done ? 0 : 1
        border.color: Theme.border

        Loader {
            objectName: "check_slot"
            active: step_item.done
            x: 5
            y: 6
            width: 12
            height: 10
            sourceComponent: IconPath {
                view_width: 12
                view_height: 10
                path: "M 1 5 L 4.5 8.5 L 11 1"
                stroke_width: 1.5
                stroke_color: Theme.success
            }
        }
        Loader {
            objectName: "number_slot"
            active: !step_item.done
            // Centred exactly, whatever the number's width.
            x: (22 - width) / 2
            y: (22 - height) / 2
            sourceComponent: Text {
                objectName: "number"
                text: String(step_item.step_number)
                textFormat: Text.PlainText
                font.pixelSize: 11
                font.weight: Font.DemiBold
                // The window's background colour reads against the filled circle.
                color: step_item.current ? Theme.background : Theme.text_muted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
    Text {
        objectName: "label"
        x: 44
        width: step_item.width - 54
        height: 40
        text: step_item.label
        textFormat: Text.PlainText
        font.pixelSize: 14
        font.weight: step_item.current ? Font.Medium : Font.Normal
        color: step_item.current ? Theme.text : Theme.text_muted
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.ignored: text === ""
    }
}
