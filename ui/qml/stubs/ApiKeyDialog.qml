import QtQuick

// Stand-in for the personal API key dialog until its screen is built.
StandIn {
    required property MainRoot win

    label: "ApiKeyDialog"
}
