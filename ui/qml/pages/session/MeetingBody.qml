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
    // New only when the rows object or the failed flag changes: rows added
    // to the same list update the shown list in place.
    readonly property var caption_model: [{ "rows": win.visible_caption_rows, "failed": win.session_failed }]

    color: Theme.background

    // The placeholder places its own column across the body's width.
    Loader {
        objectName: "waiting_placeholder_slot"
        active: !body.has_captions && body.win.session_active
        visible: active
        sourceComponent: WaitingPlaceholder {
            win: body.win
            page_width: body.width
            height: body.height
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
            model: body.has_captions ? body.caption_model : []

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
