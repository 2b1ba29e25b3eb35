import QtQuick

// Stand-in for the session card until it is built: its height, 100 while a
// session runs and is past connecting, 100.5 otherwise.
PartStandIn {
    required property MainRoot win

    label: "SessionCard"
    implicitHeight: win.session_active && !win.session_connecting ? 100 : 100.5
}
