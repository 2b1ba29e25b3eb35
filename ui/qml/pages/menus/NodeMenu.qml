import QtQuick

// The translation node's drop-down under the node chip: automatic,
// Shanghai and Singapore. The window installs `key_handler` on its key
// scope and answers its two requests; the menu itself keeps no state.
FocusScope {
    id: menu

    required property MainRoot win
    // Takes a key event and answers whether it handled the key; an unhandled
    // key travels on to the parent.
    property var key_handler: null
    readonly property alias key_scope: menu
    // Its keys move the highlight: the highlighted row reads as focused.
    readonly property bool steers_highlight: true

    // A click outside the menu's panel.
    signal dismiss_request()
    // 0 automatic, 1 Shanghai, 2 Singapore.
    signal row_request(int row)

    // Qt 6.4's qmllint has no type for `rect` members.
    // qmllint disable type
    readonly property real anchor_x: win.node_anchor.x
    readonly property real anchor_bottom: win.node_anchor.y + win.node_anchor.height
    // qmllint enable type

    objectName: "key_scope"

    Keys.onPressed: (event) => {
        event.accepted = menu.key_handler !== null && menu.key_handler(event) === true
    }

    MouseArea {
        objectName: "backdrop_touch_area"
        anchors.fill: parent
        onClicked: menu.dismiss_request()
    }

    // Qt 6.4 has no blur without extra modules: the shadow is the offset
    // shape alone.
    Rectangle {
        objectName: "panel_shadow"
        x: panel.x
        y: panel.y + 2
        width: panel.width
        height: panel.height
        radius: Theme.radius_medium
        color: Theme.shadow
    }

    Rectangle {
        id: panel
        objectName: "panel"
        x: Math.max(Math.min(menu.anchor_x, menu.width - 260), 10)
        y: Math.max(Math.min(menu.anchor_bottom + 4, menu.height - 144), 10)
        width: 250
        height: 132
        radius: Theme.radius_medium
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        // Clicks between the rows stay in the panel.
        MouseArea {
            anchors.fill: parent
        }

        SelectableList {
            objectName: "node_list"
            x: 6
            y: 6
            width: 238
            height: 120
            model: [menu.win.auto_node_label, menu.win.ui_english ? "Shanghai" : "上海",
                menu.win.ui_english ? "Singapore" : "新加坡"]
            current_row: menu.win.node_menu_highlight
            selected_row: menu.win.node_preference
            onRow_activated: (row) => menu.row_request(row)
        }
    }
}
