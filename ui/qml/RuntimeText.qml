pragma Singleton
import QtQuick

// Run-time translation of texts the program builds. Identity until the
// program enables it; then every text goes through its translator, and
// bindings that showed one follow `english`, `enabled` and a new translator.
// Either way a text worded for Windows comes out in its wording here.
QtObject {
    property bool english: false
    property bool enabled: false
    // Bumped when the translator is replaced.
    property int revision: 0
    // The C++ side that calls the translator; set by the window.
    property QtObject backend: null

    function localize_text(text) {
        if (!enabled)
            return LinuxWording.text(text)
        // Read here so that a binding showing the text follows them.
        const translator_revision = revision
        const to_english = english
        return LinuxWording.text(backend ? backend.translate(text, to_english) : "", to_english)
    }
}
