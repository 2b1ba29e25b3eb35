import QtQuick

// A screen's own "expanded" is not the window's; a write is not a read;
// neither are names in strings and comments (win.forgotten_text).
Text {
    id: screen
    required property var win
    property bool expanded: false
    text: win.shown_text + "win.forgotten_text" + win.marked_but_read
    visible: win.compared_text === "" || expanded
    onClicked: {
        win.written_only = true
        win.fired_once()
    }
    /* Nor in a block comment:
       win.commented_text */
}
