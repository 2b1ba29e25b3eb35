#pragma once

// Qt's accessibility node of a text input hands its text to any assistive
// client as the node's value and through its text interface, a password
// input's too. Installed once per process before the first window, this
// gives every input that declares
//     readonly property bool keeps_text_from_assistive_clients: true
// a node that answers no value, no text and no selection. The node keeps the
// input's role (editable text), name (`Accessible.name`), focus, position
// and password state, and takes a set-value request as a new text unless
// the input is read-only. UI thread.
namespace kelvra::ui {

void install_secret_input_accessibility();

}  // namespace kelvra::ui
