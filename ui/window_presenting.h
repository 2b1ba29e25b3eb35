#pragma once

#include <string>

class QWindow;

namespace kelvra::ui {

// Shows `window` (restored when minimised), raises it and asks for the
// focus. Qt 6.4's Wayland client activates a window only with the token of
// XDG_ACTIVATION_TOKEN, which it reads and clears; a non-empty
// `activation_token` is put there first. UI thread.
void present_window(QWindow& window, const std::string& activation_token);

}  // namespace kelvra::ui
