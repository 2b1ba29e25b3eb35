import QtQuick

// The session page's body: exactly one of the waiting message (a session
// runs without captions yet), the setup panel (nothing runs) and the caption
// list (captions exist). The caption list sits in a one-row list that is new
// whenever its rows or the failed flag change, so each such change builds
// the list anew, scrolled to its top.
Rectangle {
    id: body

    required property MainRoot win

    readonly property bool has_captions: win.visible_caption_rows.count > 0

    color: Theme.background

    Loader {
        objectName: "waiting_placeholder_slot"
        anchors.fill: parent
        active: !body.has_captions && body.win.session_active
        visible: active
        sourceComponent: WaitingPlaceholder {
            win: body.win
        }
    }
    Loader {
        objectName: "home_panel_slot"
        anchors.fill: parent
        active: !body.has_captions && !body.win.session_active
        visible: active
        sourceComponent: HomePanel {
            win: body.win
        }
    }
    Item {
        objectName: "caption_list_holder"
        anchors.fill: parent

        Repeater {
            model: body.has_captions ? [{ "rows": body.win.visible_caption_rows, "failed": body.win.session_failed }]
                                     : []

            VenueSessionCardHost {
                required property var modelData

                width: parent ? parent.width : 0
                height: parent ? parent.height : 0
                win: body.win
                rows: modelData.rows
                failed: modelData.failed
            }
        }
    }
}
