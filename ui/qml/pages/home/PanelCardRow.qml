import QtQuick
import QtQuick.Layouts

// One row of the home panel's cards: the icon and the caption in fixed
// cells, then the cells the row brings (its value, a button, the status
// mark), 16 in from both ends and 12 apart. A cell that is not visible
// takes neither room nor spacing.
Item {
    id: row

    property string icon
    property string label
    default property alias cells: cell_row.data
    // The icon's cell, as tall as the row (rows that report where they are
    // point at it).
    readonly property alias icon_cell: icon_cell

    implicitHeight: 52

    RowLayout {
        id: cell_row
        objectName: "cells"
        x: 16
        width: Math.max(0, row.width - 32)
        height: row.height
        spacing: 12

        Item {
            id: icon_cell
            objectName: "icon_cell"
            Layout.minimumWidth: 18
            Layout.maximumWidth: 18
            Layout.preferredWidth: 18
            Layout.fillHeight: true

            InfoIcon {
                objectName: "row_icon"
                y: (parent.height - height) / 2
                width: 18
                height: 18
                name: row.icon
            }
        }
        Text {
            objectName: "row_label"
            Layout.minimumWidth: 112
            Layout.maximumWidth: 112
            Layout.preferredWidth: 112
            Layout.fillHeight: true
            text: row.label
            textFormat: Text.PlainText
            font.pixelSize: 13
            color: Theme.text_muted
            verticalAlignment: Text.AlignVCenter
            // English labels ("Output 1 speaker") may take a second line.
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            Accessible.ignored: text === ""
        }
    }
}
