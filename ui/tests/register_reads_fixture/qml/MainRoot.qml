import QtQuick

// The root reads its own members bare; its own binding is not a read.
Item {
    root_bound_text: "forgotten_call"
    readonly property string summary: root_read_text.length > 0 ? root_read_text : ""
}
