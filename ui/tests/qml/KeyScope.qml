import QtQuick

// A focus scope that counts the key presses reaching it, to tell keys a
// control consumed from keys it let travel on.
FocusScope {
    property int keys_seen: 0

    width: 500
    height: 100
    Keys.onPressed: keys_seen++
}
