import QtQuick

// The cell of a button that may turn disabled while it holds the focus: Qt
// then leaves the focus on the cell, which keeps Space, Return and keypad
// Enter, so they never travel on to the window's keys.
FocusScope {
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
            event.accepted = true
    }
}
