import QtQuick

// One optional 51 px section under the setup card's rows, with the divider
// above it; while not `shown` it takes no room and its row is gone.
Column {
    id: section

    property bool shown: false
    property Component row

    visible: shown

    CardDivider {
        width: section.width
    }
    Loader {
        objectName: "section_row"
        active: section.shown
        width: section.width
        height: 51
        sourceComponent: section.row
    }
}
