import QtQuick
import QtQuick.Controls as Controls

// The scrolling options of an open meeting language select: one row per
// option, 40 apart below a 4 px inset. A row is on only where the option
// is; while the options overflow on the classic style the window's own
// scroll bar shows at the right edge.
Flickable {
    id: option_list

    property var options: []
    property var option_enabled: []
    property int current_index: 0
    signal chosen(int index)

    readonly property int count: options ? options.length : 0
    readonly property bool overflow: contentHeight > height
    readonly property bool classic_scroll_bar: ScrollBarStyle.policy === 1 && overflow
    property real widest_row: 0

    width: 260
    clip: true
    contentWidth: Math.max(width, widest_row + 8)
    contentHeight: Math.max(height, 8 + 40 * count)
    flickableDirection: Flickable.VerticalFlick
    boundsBehavior: Flickable.StopAtBounds
    Accessible.role: Accessible.List

    Repeater {
        id: rows
        model: option_list.options

        OptionRow {
            required property int index
            required property var modelData

            x: 4
            y: 4 + 40 * index
            width: Math.max(implicitWidth, option_list.width - 8)
            title: modelData
            selected: index === option_list.current_index
            enabled: option_list.option_enabled ? option_list.option_enabled[index] === true : false
            onClicked: option_list.chosen(index)
            onImplicitWidthChanged: option_list.measure_rows()
            Component.onCompleted: option_list.measure_rows()
        }
    }

    function measure_rows() {
        let widest = 0
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row)
                widest = Math.max(widest, row.implicitWidth)
        }
        widest_row = widest
    }

    Controls.ScrollBar.vertical: Controls.ScrollBar {
        policy: ScrollBarStyle.policy === 1 ? Controls.ScrollBar.AlwaysOff : Controls.ScrollBar.AsNeeded
    }

    Loader {
        objectName: "classic_scroll_bar"
        active: option_list.classic_scroll_bar
        sourceComponent: ListScrollBar {
            list: option_list
        }
    }
}
