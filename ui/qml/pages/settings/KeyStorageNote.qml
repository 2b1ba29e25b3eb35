import QtQuick
import Kelvra.Ui

// Where personal keys are kept, with a shield in front.
Item {
    id: note

    readonly property real note_height: Math.max(text.implicitHeight, 14) + 16

    objectName: "KeyStorageNote"
    height: note_height
    implicitHeight: note_height

    IconPath {
        objectName: "shield"
        y: (note.height - 16 - 14) / 2 + 16
        width: 14
        height: 14
        stroke_color: Theme.text_muted
        stroke_width: 1.7
        path: "M 12 3 L 5 6 L 5 12 C 5 16.5 8 19.5 12 21 C 16 19.5 19 16.5 19 12 L 19 6 Z"
    }
    BodyText {
        id: text
        objectName: "note_text"
        x: 22
        y: 16
        width: Math.max(0, note.width - 22)
        font.pixelSize: 12
        wrapMode: Text.Wrap
        color: Theme.text_muted
        // The window's platform flag says Windows here; the wording names
        // what is true on this system.
        text: LinuxWording.t("在此保存的密钥由 Windows DPAPI 加密，不会写入 settings.toml。",
                             "Keys saved here are encrypted with Windows DPAPI, never written to settings.toml.")
    }
}
