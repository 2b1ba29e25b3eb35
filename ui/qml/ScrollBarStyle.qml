pragma Singleton
import QtQuick

// Which vertical scroll bar the window's lists show: 1 is the window's own
// classic bar (the Windows look), 0 the toolkit's thin bar.
QtObject {
    readonly property int policy: Platform.is_windows ? 1 : 0
}
