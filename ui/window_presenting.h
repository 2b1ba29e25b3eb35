#pragma once

#include "platform/instance_request.h"

class QWindow;

namespace kelvra::ui {

// Shows `window` (restored when minimised), raises it and asks for the
// focus with what the launcher of a later start gave (`launch`). Qt 6.4's
// Wayland client activates a window only with the token of
// XDG_ACTIVATION_TOKEN, which it reads and clears; a non-empty activation
// token is put there first. On X11 the window comes to the user's
// workspace, the startup id's launch feedback ends and the activation
// carries the launch's time (x11_window_activation.h). UI thread.
void present_window(QWindow& window, const platform::ShowRequest& launch);

}  // namespace kelvra::ui
