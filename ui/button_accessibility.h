#pragma once

// Qt 6.4's accessibility node of a QML item never says the item is off:
// a disabled button is announced as one that works. Installed once per
// process before the first window, this gives every item that declares
//     readonly property bool tells_assistive_clients_when_off: true
// a button node whose state says disabled while the item is, beside its
// name and description (`Accessible.name`, `Accessible.description`), focus,
// visibility and place, and the press action, which calls the item's
// `accessiblePressAction()` (the item itself ignores it while off), and the
// set-focus action of an item Tab reaches. The item's own parts are no
// nodes of their own: it is for controls whose parts all keep out of the
// tree. UI thread.
namespace kelvra::ui {

void install_button_accessibility();

}  // namespace kelvra::ui
