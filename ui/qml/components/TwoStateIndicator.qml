import QtQuick

// A status mark with one flag: the check while `ok`, the alert otherwise,
// at the left edge and centred on this item's height (it may overflow).
Item {
    id: indicator

    property bool ok: false

    implicitWidth: 18
    implicitHeight: 18

    Loader {
        objectName: "check"
        active: indicator.ok
        x: 0
        y: (indicator.height - 18) / 2
        width: 18
        height: 18
        sourceComponent: StatusCheckIcon {}
    }
    Loader {
        objectName: "alert"
        active: !indicator.ok
        x: 0
        y: (indicator.height - 18) / 2
        width: 18
        height: 18
        sourceComponent: StatusAlertIcon {}
    }
}
