import QtQuick

// Stand-in for the billing mode row on the home panel (51 high).
PartStandIn {
    required property MainRoot win

    implicitHeight: 51
    label: "BillingModeCard"
}
