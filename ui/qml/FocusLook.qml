pragma Singleton
import QtQuick

// Whether focus rings show: while the window's last input was a key. The
// root follows its input filter here; a component alone keeps its rings.
QtObject {
    property bool keyboard: true
}
