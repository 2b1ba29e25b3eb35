import QtQuick

// The keyboard side of a control: takes focus by Tab (it has no width, so
// the pointer never lands on it) and turns Space, Return and keypad Enter
// into `activated`, consuming them; every other key travels on.
Item {
    signal activated()

    width: 0
    activeFocusOnTab: true

    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        event.accepted = true
        activated()
    }
}
