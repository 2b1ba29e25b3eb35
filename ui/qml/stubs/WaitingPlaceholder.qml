import QtQuick

// Stand-in for the message shown while a session runs without captions.
PartStandIn {
    required property MainRoot win

    label: "WaitingPlaceholder"
}
