import QtQuick

// The root reads its own members bare; its own binding is not a read, nor
// is a parameter of the same name.
Item {
    root_bound_text: "forgotten_call"
    readonly property string summary: root_read_text.length > 0 ? root_read_text : ""
    function echoed(parameter_text) { return parameter_text }
    readonly property var trimmed: parameter_text => parameter_text.trim()
}
