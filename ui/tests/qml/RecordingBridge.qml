import QtQuick

// Stands in for the window's C++ side: notes every callback the root
// invokes, as "name(arguments)", in order, and runs the action given for a
// name, as a handler that changes the window would.
QtObject {
    property var calls: []
    // Callback name to a function taking the callback's arguments.
    property var actions: ({})

    function invoke(name, args) {
        calls.push(name + "(" + args.map(value => JSON.stringify(value)).join(", ") + ")")
        const action = actions[name]
        return action ? action.apply(null, args) : undefined
    }

    function clear() {
        calls = []
    }
}
