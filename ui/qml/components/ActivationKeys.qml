import QtQuick

// The keys that press a control: Space, Return and keypad Enter become
// `activated` and are consumed; every other key travels on. The control
// itself takes the focus (it is the node assistive technology sees) and
// forwards its keys here with `Keys.forwardTo: [keys]`.
Item {
    signal activated()

    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        event.accepted = true
        activated()
    }
}
