import QtQuick
import Kelvra.Ui

// The meeting speaker the meeting application has to play into: the Hi-Fi
// Cable while its meeting bus is the listen route, otherwise the user's
// headphones with the meeting captured here. It opens the route choice.
ValueCellChip {
    required property MainRoot win

    objectName: "MeetingSpeakerChip"
    text: win.hifi_cable_ready && win.listen_via_meeting_bus ? "Hi-Fi Cable" : win.headphones_capture_label
    chip_enabled: !win.translation_running && !win.venue_running && !win.audio_preparing
    expanded: win.device_picker_open && win.device_selection_dialog && win.device_picker_role === 6
    onClicked: win.open_device_picker(false, 6)
    onRect_reported: (x, y, width, height) => win.meeting_speaker_chip_rect = Qt.rect(x, y, width, height)
}
