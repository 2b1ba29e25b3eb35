import QtQuick

// Stand-in for the Hi-Fi Cable recommendation link on the home panel (36 high).
PartStandIn {
    required property MainRoot win

    implicitHeight: 36
    label: "HiFiRecommendationButton"
}
