import QtQuick

// Stand-in for the first-use coach until its screen is built.
StandIn {
    required property MainRoot win

    label: "ConfigurationCoachOverlay"
}
