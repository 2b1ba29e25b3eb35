import QtQuick

// Stand-in for the postpaid voice confirmation until its screen is built.
StandIn {
    required property MainRoot win

    label: "PostpaidVoiceConfirmDialog"
}
