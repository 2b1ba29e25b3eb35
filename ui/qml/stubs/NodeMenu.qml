import QtQuick

// Stand-in for the translation node menu until its screen is built, with the
// menu's interface: the window installs `key_handler` on its key scope and
// handles its two requests.
StandIn {
    id: menu

    required property MainRoot win
    // Takes a key event and answers whether it handled the key; an unhandled
    // key travels on to the parent.
    property var key_handler: null
    readonly property alias key_scope: key_scope

    // A click outside the menu's panel.
    signal dismiss_request()
    // 0 automatic, 1 Shanghai, 2 Singapore.
    signal row_request(int row)

    label: "NodeMenu"

    MouseArea {
        anchors.fill: parent
        onClicked: menu.dismiss_request()
    }
    FocusScope {
        id: key_scope
        objectName: "key_scope"
        Keys.onPressed: (event) => {
            event.accepted = menu.key_handler !== null && menu.key_handler(event) === true
        }
    }
}
