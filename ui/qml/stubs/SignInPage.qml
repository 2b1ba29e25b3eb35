import QtQuick

// Stand-in for the full sign-in page until its screen is built.
StandIn {
    required property MainRoot win

    label: "SignInPage"
}
