import QtQuick

// Stands in for the program behind the window: records every callback with
// its arguments and the page the window showed when it came.
QtObject {
    property var win: null
    property var calls: []
    // Optional: what the program does on a call, as function(name, args).
    property var on_invoke: null

    function invoke(name, args) {
        calls.push({ "name": name, "args": args, "page": win ? win.active_page : -1 })
        if (on_invoke)
            on_invoke(name, args)
        return undefined
    }

    function calls_of(name) {
        return calls.filter(call => call.name === name)
    }
}
