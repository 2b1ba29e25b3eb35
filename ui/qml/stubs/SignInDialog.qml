import QtQuick

// Stand-in for the sign-in dialog until its screen is built.
StandIn {
    required property MainRoot win

    label: "SignInDialog"
}
