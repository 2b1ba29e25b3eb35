import QtQuick
import Kelvra.Ui

// Stand-in for the caption list host: it gets the caption rows and whether
// the session failed.
PartStandIn {
    required property MainRoot win
    required property RowListModel rows
    required property bool failed

    label: "VenueSessionCardHost"
}
