import QtQuick

// Stand-in for the meeting app audio setup example until its screen is built.
StandIn {
    required property MainRoot win

    label: "MeetingAppExample"
}
