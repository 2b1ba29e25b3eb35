import QtQuick
import QtQuick.Layouts
import Kelvra.Ui
import "root_lists.js" as RootLists

// Where the other side's audio comes from: the source chip opens the
// source list; while the Hi-Fi Cable is missing its install link shares the
// free width with the chip, never narrower than 64.
PanelCardRow {
    id: row

    required property MainRoot win

    // Nothing can be installed without a sound server.
    readonly property bool install_shown: win.hifi_cable_missing && !win.sound_server_down
    // Left after the padding, the icon, the caption and the spacings: the
    // link starts at 64, the chip area at 0, and both grow alike.
    readonly property real free_width: width - 32 - 18 - 112 - 12 * (install_shown ? 3 : 2)
    readonly property real chip_area_width: Math.max(0, install_shown ? (free_width - 64) / 2 : free_width)

    objectName: "HomePanelPart12"
    height: 51
    icon: "monitor"
    label: win.ui_english ? "Incoming audio" : "对方声音来源"

    ValueCellChip {
        objectName: "source_value"
        Layout.minimumWidth: row.chip_area_width
        Layout.maximumWidth: row.chip_area_width
        Layout.preferredWidth: row.chip_area_width
        text: RootLists.entry(row.win.source_options, row.win.source_index, "")
        fallback_name: row.label
        chip_enabled: !row.win.translation_running && !row.win.venue_running && !row.win.audio_preparing
        expanded: row.win.device_picker_open && row.win.device_selection_dialog && row.win.device_picker_role === 5
        onClicked: row.win.open_device_picker(false, 5)
        onRect_reported: (x, y, width, height) => row.win.incoming_audio_chip_rect = Qt.rect(x, y, width, height)
    }
    Loader {
        objectName: "install_hifi_slot"
        active: row.install_shown
        visible: active
        Layout.fillWidth: true
        Layout.fillHeight: true
        Layout.minimumWidth: Math.max(64, row.free_width - row.chip_area_width)
        Layout.preferredWidth: Math.max(64, row.free_width - row.chip_area_width)
        sourceComponent: InstallHiFiButton {
            win: row.win
        }
    }
}
