pragma Singleton
import QtQuick

// Whether focus rings show: while the window's last input was a key. The
// root follows its input filter here; a component alone keeps its rings.
// Beside it, the control the last pointer press landed on, which a layer
// it opened takes as its opener.
QtObject {
    property bool keyboard: true
    property Item clicked_control: null
}
