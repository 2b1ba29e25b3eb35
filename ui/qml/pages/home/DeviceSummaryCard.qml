import QtQuick
import QtQuick.Layouts
import Kelvra.Ui
import "root_lists.js" as RootLists
import "main_page.js" as MainPage
import "service_index.js" as ServiceIndex

// The home panel's first card: which microphone is translated, where the
// translation plays, the route and voice in use and the virtual devices,
// each row ending in its status mark; the billing rows follow for a
// signed-in user. The chips open the device picker, the node menu and the
// voice picker beside themselves.
Rectangle {
    id: card

    required property MainRoot win

    readonly property bool venue_page: win.active_page === MainPage.venue
    readonly property real row_width: Math.max(0, width - 2)
    readonly property bool voice_choice_allowed: (win.current_service_index === ServiceIndex.doubao || win.current_service_index === ServiceIndex.qwen)
        && !win.session_active
    property alias voice_chip: voice_chip
    // The microphone and speaker rows from the card's top: what the
    // configuration coach's first step explains.
    readonly property real device_rows_height: card_rows.y + output_row.y + output_row.height

    // Computed, not summed from the rows: the billing rows come and go with
    // the same flags.
    implicitHeight: 211 + install_failure.implicitHeight + (win.signed_in ? 52 : 0)
        + (win.own_api_option_available ? 52 : 0) + (win.managed_and_signed_in ? 52 : 0)
    radius: 12
    color: Theme.surface
    border.width: 1
    border.color: Theme.border

    function picker_open_for(role) {
        return win.device_picker_open && win.device_selection_dialog && win.device_picker_role === role
    }
    function open_route_menu() {
        win.node_menu_highlight = win.node_preference
        win.node_menu_open = !win.node_menu_open
    }
    function open_voice_picker() {
        if (!voice_choice_allowed)
            return
        win.language_picker_open = false
        win.service_menu_open = false
        win.device_picker_open = false
        win.voice_picker_target = venue_page ? 4 : 3
        win.voice_picker_open = !win.voice_picker_open
    }

    Column {
        id: card_rows
        objectName: "card_rows"
        x: 1
        y: 1
        width: card.row_width

        PanelCardRow {
            objectName: "input_row"
            width: parent.width
            height: 52
            icon: "mic"
            label: card.win.input_section_title

            ValueCellChip {
                objectName: "input_value"
                text: RootLists.entry(card.win.current_input_rows, card.win.current_input_index, "")
                fallback_name: card.win.input_section_title
                detail: card.win.microphone_off ? Tr.t("不翻译我说的话", "your speech won't be translated") : ""
                expanded: card.picker_open_for(1)
                onClicked: card.win.open_device_picker(true, 1)
                onRect_reported: (x, y, width, height) => card.win.microphone_chip_rect = Qt.rect(x, y, width, height)
            }
            StatusCell {
                objectName: "input_status"
                // No device works while the sound server is down.
                ok: card.win.input_active && !card.win.sound_server_down
                mark_shown: !card.win.microphone_off
            }
        }
        CardDivider {
            width: parent.width
        }
        PanelCardRow {
            id: output_row
            objectName: "output_row"
            width: parent.width
            height: 52
            icon: "speaker"
            label: card.win.output_section_title

            ValueCellChip {
                objectName: "output_value"
                text: RootLists.entry(card.win.current_output_rows, card.win.current_output_index, "")
                fallback_name: card.win.output_section_title
                expanded: card.picker_open_for(2)
                onClicked: card.win.open_device_picker(false, 2)
                onRect_reported: (x, y, width, height) => card.win.speakers_chip_rect = Qt.rect(x, y, width, height)
            }
            Loader {
                objectName: "headphones_badge_slot"
                active: card.win.is_windows && !card.venue_page
                visible: active
                Layout.fillHeight: true
                Layout.preferredWidth: item ? (item as Item).implicitWidth : 0
                sourceComponent: HeadphonesBadge {
                    win: card.win
                }
            }
            StatusCell {
                objectName: "output_status"
                ok: card.win.output_active && !card.win.sound_server_down
            }
        }
        CardDivider {
            width: parent.width
        }
        PanelCardRow {
            objectName: "service_row"
            width: parent.width
            height: 51
            icon: "key"
            label: Tr.t("翻译服务", "Service")

            // Two chips 6 apart, of equal width while both texts fit so;
            // otherwise the shorter one keeps its text whole and the other
            // takes the rest, so English labels are cut only when both
            // cannot be read.
            Item {
                id: service_value
                objectName: "service_value"
                readonly property real room: Math.max(0, width - 6)
                readonly property real route_width: {
                    const route = route_chip.preferred_width
                    const voice = voice_chip.preferred_width
                    if (route <= room / 2 && voice <= room / 2)
                        return room / 2
                    if (route + voice <= room)
                        return route <= voice ? route : room - voice
                    if (route <= room / 2)
                        return route
                    if (voice <= room / 2)
                        return room - voice
                    return room / 2
                }
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumWidth: 6
                Layout.preferredWidth: 6

                InfoChip {
                    id: route_chip
                    objectName: "route_chip"
                    y: 9.5
                    width: service_value.route_width
                    text: card.win.managed_access
                        ? (card.win.ui_english ? "Route: " : "线路：") + card.win.node_label
                        : (card.win.ui_english ? "Personal API · direct" : "个人 API · 直连")
                    enabled: card.win.managed_access && !card.win.translation_running && !card.win.venue_running
                    expanded: card.win.node_menu_open
                    onClicked: card.open_route_menu()
                    onRect_reported: (x, y, width, height) => card.win.node_anchor = Qt.rect(x, y, width, height)
                }
                InfoChip {
                    id: voice_chip
                    objectName: "voice_chip"
                    x: service_value.route_width + 6
                    y: 9.5
                    width: service_value.room - service_value.route_width
                    // English voice names are long: the row's title and the
                    // list already say what the chip chooses.
                    text: card.win.ui_english ? card.win.selected_voice_label
                                              : "音色 · " + card.win.selected_voice_label
                    spoken_text: Tr.t("音色", "Voice") + " · " + card.win.selected_voice_label
                    enabled: card.voice_choice_allowed
                    expanded: card.win.voice_picker_open && card.win.voice_picker_target > 2
                    onClicked: card.open_voice_picker()
                    onRect_reported: (x, y, width, height) => card.win.voice_anchor_other = Qt.rect(x, y, width, height)
                }
            }
            Loader {
                objectName: "set_key_slot"
                active: card.win.signed_in && !card.win.managed_access
                    && (!card.win.start_allowed
                        || (card.venue_page && card.win.venue_provider_index === ServiceIndex.qwen && card.win.workspace_id_status !== 0))
                visible: active
                Layout.fillHeight: true
                Layout.minimumWidth: 80
                Layout.maximumWidth: 80
                Layout.preferredWidth: 80
                sourceComponent: SetKeyButton {
                    win: card.win
                }
            }
            StatusCell {
                objectName: "service_status"
                ok: card.win.start_allowed && !card.win.selected_voice_unavailable
            }
        }
        CardDivider {
            width: parent.width
        }
        VirtualDevicesRow {
            objectName: "devices_row"
            width: parent.width
            height: 51
            win: card.win
        }
        InstallFailureNotice {
            id: install_failure
            width: parent.width
            height: implicitHeight
            win: card.win
        }
        BillingSection {
            objectName: "billing_section"
            shown: card.win.signed_in
            width: parent.width
            row: Component {
                BillingModeCard {
                    win: card.win
                }
            }
        }
        BillingSection {
            objectName: "own_api_section"
            shown: card.win.own_api_option_available
            width: parent.width
            row: Component {
                OwnApiOptionCard {
                    win: card.win
                }
            }
        }
        BillingSection {
            objectName: "estimate_section"
            shown: card.win.managed_and_signed_in
            width: parent.width
            row: Component {
                PriceEstimateRow {
                    win: card.win
                }
            }
        }
    }
}
