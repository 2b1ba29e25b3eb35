pragma Singleton
import QtQuick

// The window's platform flag for components that do not read the window.
QtObject {
    property bool is_windows: false
}
