import QtQuick

// Stands in for the program behind the window: records every callback and
// answers the speak monitor's three as the program's handlers do (a failed
// save keeps the stored state and reports it).
QtObject {
    property var win: null
    property var calls: []
    property bool save_fails: false

    function invoke(name, args) {
        calls.push({ "name": name, "args": args })
        if (!win)
            return undefined
        const clamped = percent => Math.max(0, Math.min(100, percent))
        if (name === "change_speak_monitor") {
            const on = args[0]
            if (!on)
                win.speak_monitor_switch = false
            if (save_fails) {
                win.speak_monitor_message = on ? "无法保存耳返设置，已恢复原设置。"
                                               : "耳返已静音，但设置未能保存。下次启动请检查耳返设置。"
                return undefined
            }
            win.speak_monitor_message = ""
            win.speak_monitor_switch = on
        } else if (name === "preview_speak_monitor_volume") {
            if (win.speak_monitor_switch)
                win.speak_monitor_volume_percent = clamped(args[0])
        } else if (name === "save_speak_monitor_volume") {
            win.speak_monitor_volume_percent = clamped(args[0])
        }
        return undefined
    }

    // The first argument of every call of `name`, in order.
    function arguments_of(name) {
        return calls.filter(call => call.name === name).map(call => call.args[0])
    }
}
