import QtQuick
import Kelvra.Ui
import "guide_focus.js" as GuideFocus

// One tab per phase title, sharing the row equally; the open phase's tab
// is the primary one. The tabs are rebuilt when the titles are.
Item {
    id: tabs

    property var titles: []
    property int phase: 0
    property Item key_capture: null
    signal picked(int index)

    readonly property real tab_width: Math.max(64, (width - 8 * Math.max(0, titles.length - 1))
                                                   / Math.max(1, titles.length))

    implicitHeight: 34

    Repeater {
        model: tabs.titles

        AppButton {
            required property int index
            required property string modelData

            objectName: "install_step_tab"
            x: index * (tabs.tab_width + 8)
            width: tabs.tab_width
            height: 30
            text: modelData
            variant: GuideFocus.is_phase(tabs.phase, index) ? "primary" : "ghost"
            key_capture: tabs.key_capture
            onClicked: tabs.picked(index)
        }
    }
}
