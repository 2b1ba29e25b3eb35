import QtQuick

// The link to the sound settings while an audio setup message is pending:
// under the devices row, whose notice it answers, in line with the rows'
// values. It asks for its own height.
Item {
    id: row

    required property MainRoot win

    readonly property bool shown: win.is_windows && win.audio_setup_message !== ""
    // The rows' value column (as InstallFailureNotice), less the link's own
    // 10 px before its text.
    readonly property real link_x: 16 + 18 + 12 + 112 + 12 - 10

    objectName: "check_audio_slot"
    visible: shown
    implicitHeight: shown ? 40 : 0

    Loader {
        active: row.shown
        x: row.link_x
        y: -4
        width: Math.max(80, row.width - row.link_x - 16)
        height: 36
        sourceComponent: CheckWindowsAudioButton {
            win: row.win
        }
    }
}
