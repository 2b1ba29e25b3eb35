pragma Singleton
import QtQuick
import Kelvra.Ui

// Picks the Chinese or English form of a fixed text by the translation
// language (Lang.index), so a binding that calls it follows a change of
// language. `args` fill the "{}" placeholders in order.
QtObject {
    function t(zh, en, args) {
        let text = Lang.index === 1 && en !== undefined && en !== null ? en : zh
        if (text === undefined || text === null)
            text = ""
        if (args === undefined || args.length === 0)
            return text
        let next = 0
        return text.replace(/\{\}/g, match => next < args.length ? String(args[next++]) : match)
    }

    // The Chinese or English form by an explicit flag, for screens that
    // follow the interface-language choice itself (the sign-in screens, as
    // the choice flips before the translation language follows).
    function pick(zh, en, english) {
        return english ? en : zh
    }
}
