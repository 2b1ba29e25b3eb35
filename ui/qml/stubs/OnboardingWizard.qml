import QtQuick

// Stand-in for the first-run guide until its screen is built.
StandIn {
    required property MainRoot win

    label: "OnboardingWizard"
}
