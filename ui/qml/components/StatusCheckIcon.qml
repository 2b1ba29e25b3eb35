import QtQuick

// Green check of a status mark that holds.
IconPath {
    implicitWidth: 18
    implicitHeight: 18
    path: "M 5 12 L 10 17 L 19 7"
    stroke_color: Theme.success
}
