import QtQuick
import Kelvra.Ui

// Keeps a Hi-Fi Cable setup entry point's window rectangle in its row of
// the guide's four anchor lists.
ReportedRect {
    id: entry

    required property MainRoot win
    required property int row

    // Skipped while the window is being torn down.
    onReported: (x, y, width, height) => {
        if (!entry.win)
            return
        entry.win.set_list_entry("audio_setup_entry_x", entry.row, x)
        entry.win.set_list_entry("audio_setup_entry_y", entry.row, y)
        entry.win.set_list_entry("audio_setup_entry_width", entry.row, width)
        entry.win.set_list_entry("audio_setup_entry_height", entry.row, height)
    }
}
