#pragma once

// Qt 6.4's accessibility node of a single-line text input ignores a
// client's selection request. Installed once per process before the first
// window, this gives every input that declares
//     readonly property bool clamps_assistive_selection: true
// a node that sets the selection from the anchor to the cursor offset, in
// the input's character positions, each clamped into the text (below 0 to
// 0, beyond the end to the end). It answers the input's role (editable
// text), name (`Accessible.name`), value (its text), focus and read-only
// state, and takes a set-value request as a new text unless the input is
// read-only. UI thread.
namespace kelvra::ui {

void install_selection_input_accessibility();

}  // namespace kelvra::ui
