import QtQuick

// Stand-in for the balance, rate and estimate row on the home panel (51 high).
PartStandIn {
    required property MainRoot win

    implicitHeight: 51
    label: "PriceEstimateRow"
}
