import QtQuick

// The 1 px line between two rows of a home panel card.
Rectangle {
    implicitHeight: 1
    height: 1
    color: Theme.border
}
