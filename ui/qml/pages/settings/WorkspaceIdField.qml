import QtQuick
import Kelvra.Ui

// The Qwen workspace ID, or an API URL holding it. Every edit goes to the
// window whole; the window reports back whether it could use it.
Item {
    id: row

    required property MainRoot win

    readonly property real column_height: 21 + 2 + hint.implicitHeight
    readonly property real input_reserve: win && win.workspace_id_status !== 0 ? 58 : 38
    readonly property real row_height: Math.max(column_height, input_reserve) + 25
    readonly property alias field: input

    function focus_input() {
        input.focus_input()
    }

    objectName: "WorkspaceIdField"
    height: row_height
    implicitHeight: row_height

    BodyText {
        objectName: "title"
        y: 12
        width: Math.max(0, row.width - 276)
        height: 21
        font.pixelSize: 14
        elide: Text.ElideRight
        color: Theme.text
        text: Tr.t("空间 ID", "Workspace ID")
    }
    BodyText {
        id: hint
        objectName: "hint"
        y: 35
        width: Math.max(0, row.width - 276)
        font.pixelSize: 12
        wrapMode: Text.Wrap
        color: Theme.text_muted
        text: Tr.t("可粘贴完整 API URL，自动提取 ID", "Paste a complete API URL to extract its workspace ID")
    }
    TextField {
        id: input
        objectName: "workspace_input"
        x: row.width - 260
        y: (row.height - 1 - height) / 2
        width: 260
        height: implicitHeight
        placeholder: Tr.t("空间 ID 或 API URL", "Workspace ID or API URL")
        accessible_label: Tr.t("空间 ID", "Workspace ID")
        error_text: row.win ? row.win.workspace_id_message : ""
        read_only: !(row.win && row.win.signed_in)
        onEdited: text => {
            if (row.win)
                row.win.save_workspace_id(text)
        }
    }
    Rectangle {
        objectName: "divider"
        y: row.height - 1
        width: row.width
        height: 1
        color: Theme.border
    }
}
