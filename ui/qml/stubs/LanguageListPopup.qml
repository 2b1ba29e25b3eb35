import QtQuick

// Stand-in for the language list popup until its screen is built.
StandIn {
    required property MainRoot win

    label: "LanguageListPopup"
}
