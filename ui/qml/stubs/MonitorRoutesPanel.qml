import QtQuick

// Stand-in for the translated-voice monitor panel until its screen is built.
StandIn {
    required property MainRoot win

    label: "MonitorRoutesPanel"
}
