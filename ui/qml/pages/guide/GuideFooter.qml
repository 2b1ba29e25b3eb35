import QtQuick
import Kelvra.Ui
import "guide_focus.js" as GuideFocus

// The divider and the footer row: "Skip for now" and a spacer share what
// Back (only after the first phase) and the primary button leave.
Item {
    id: footer

    property bool english: false
    property int phase: 0
    property bool busy: false
    property Item key_capture: null
    readonly property alias skip_button: skip
    readonly property alias back_button: back
    readonly property alias primary_button: primary
    signal skip_pressed()
    signal back_pressed()
    signal primary_pressed()

    readonly property real back_width: phase > 0 ? 90 : 0
    readonly property real skip_width: 80 + Math.max(0, (width - 3 * 12 - back_width - 100 - 80) / 2)

    implicitHeight: 1 + 12 + 36

    Rectangle {
        objectName: "footer_divider"
        width: footer.width
        height: 1
        color: Theme.border
    }

    AppButton {
        id: skip
        objectName: "skip_button"
        y: 13
        width: footer.skip_width
        height: 36
        variant: "ghost"
        large: true
        text: footer.english ? "Skip for now" : "暂时跳过"
        key_capture: footer.key_capture
        onClicked: footer.skip_pressed()
    }
    AppButton {
        id: back
        objectName: "back_button"
        x: footer.width - 100 - 12 - width
        y: 13
        width: footer.back_width
        height: 36
        visible: footer.phase > 0
        variant: "secondary"
        large: true
        text: footer.english ? "Back" : "上一步"
        key_capture: footer.key_capture
        onClicked: footer.back_pressed()
    }
    AppButton {
        id: primary
        objectName: "primary_button"
        x: footer.width - 100
        y: 13
        width: 100
        height: 36
        variant: "primary"
        large: true
        disabled: footer.busy
        text: GuideFocus.is_phase(footer.phase, 0) ? (footer.english ? "Next" : "下一步")
            : (footer.english ? "Done" : "完成")
        key_capture: footer.key_capture
        onClicked: footer.primary_pressed()
    }
}
