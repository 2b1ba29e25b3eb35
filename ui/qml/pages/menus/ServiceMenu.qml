import QtQuick
import "main_page.js" as MainPage
import "settings_page.js" as SettingsPage

// The drop-down of services: the four services, a divider and the row that
// opens the service keys page. A click outside the panel closes it.
Item {
    id: menu

    required property MainRoot win

    readonly property bool anchored: win.active_page !== MainPage.venue && win.four_chip_layout
    readonly property real row_width: panel.width - 14
    // Qt 6.4's qmllint has no type for `rect` members.
    // qmllint disable type
    readonly property real anchor_x: win.popup_anchor_rect.x
    readonly property real anchor_bottom: win.popup_anchor_rect.y + win.popup_anchor_rect.height
    // qmllint enable type

    objectName: "ServiceMenu"

    MouseArea {
        objectName: "backdrop_touch_area"
        anchors.fill: parent
        onClicked: menu.win.service_menu_open = false
    }

    // Qt 6.4 has no blur without extra modules: the shadow is the offset
    // shape alone.
    Rectangle {
        objectName: "panel_shadow"
        x: panel.x
        y: panel.y + 2
        width: panel.width
        height: panel.height
        radius: Theme.radius_small
        color: Theme.shadow
    }

    Rectangle {
        id: panel
        objectName: "panel"
        // An anchor that is not a number leaves the right-edge limit.
        x: menu.anchored ? Math.max(260, isNaN(menu.anchor_x) ? menu.width - width - 10
                                                              : Math.min(menu.anchor_x, menu.width - width - 10)) : 264
        y: menu.anchored ? menu.anchor_bottom + 4 : 48
        width: Math.max(column.implicitWidth + 14, 300)
        height: column.implicitHeight + 14
        radius: 12
        color: Theme.surface
        border.width: 1
        border.color: Theme.border

        // Clicks between the rows stay in the panel.
        MouseArea {
            anchors.fill: parent
        }

        Column {
            id: column
            objectName: "rows"
            x: 7
            y: 7
            Accessible.role: Accessible.List

            Repeater {
                model: menu.win.service_order
                delegate: ServiceMenuRow {
                    required property int modelData
                    win: menu.win
                    service: modelData
                    width: Math.max(minimum_width, menu.row_width)
                }
            }
            Item {
                objectName: "divider"
                width: menu.row_width
                height: 13

                Rectangle {
                    x: 4
                    y: 6
                    width: parent.width - 8
                    height: 1
                    color: Theme.border
                }
            }
            OptionRow {
                objectName: "manage_row"
                width: Math.max(minimum_width, menu.row_width)
                title: Tr.t("管理服务与密钥…", "Manage services and keys…")
                show_key_icon: true
                highlighted: menu.win.service_menu_highlight === 5
                onClicked: {
                    menu.win.service_menu_open = false
                    menu.win.settings_page = SettingsPage.service
                    menu.win.settings_open = true
                }
            }
        }
    }
}
