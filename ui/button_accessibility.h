#pragma once

// Qt 6.4's accessibility node of a QML item never says the item is off:
// a control drawn off is announced as one that works. Installed once per
// process before the first window, this gives every item that declares
//     readonly property bool tells_assistive_clients_when_off: true
// a node whose state says disabled while the item is, in the role the item
// declares (`Accessible.role`: a button where it declares none, a combo
// box, a radio button), beside its name and description (`Accessible.name`,
// `Accessible.description`), its focus (its own, or `Accessible.focused`
// where a part of it takes the keys), `Accessible.checkable` and
// `Accessible.checked`, visibility and place, and the press action where
// the item has `accessiblePressAction()` (which the item ignores while
// off), and the set-focus action of an item Tab reaches. The item's own
// parts are no nodes of their own: it is for controls whose parts all keep
// out of the tree. UI thread.
namespace kelvra::ui {

void install_button_accessibility();

}  // namespace kelvra::ui
