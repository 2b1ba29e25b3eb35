import QtQuick

// The small downward chevron of drop-downs and expandable rows, 10 x 6.
IconPath {
    implicitWidth: 10
    implicitHeight: 6
    view_width: 10
    view_height: 6
    path: "M 1 1 L 5 5 L 9 1"
    stroke_width: 1.5
    stroke_color: Theme.text
}
