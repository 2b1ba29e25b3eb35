#pragma once

#include "platform/instance_request.h"

class QWindow;

namespace kelvra::ui {

// Shows `window` in the state the user left it (maximised and full screen
// stay so; a minimised one comes back as it was before), raises it and
// asks for the focus with what the launcher of a later start gave
// (`launch`). The activation token is handed to Qt 6.4's Wayland client
// through XDG_ACTIVATION_TOKEN for the request alone and is gone from the
// environment afterwards. On X11 the window comes to the user's workspace,
// the startup id's launch feedback ends and the activation carries the
// launch's time (x11_window_activation.h). Asked on Wayland, where the
// compositor decides; Shown elsewhere. UI thread.
platform::ShowOutcome present_window(QWindow& window, const platform::ShowRequest& launch);

// From now on notes what `window` was when it was minimised, for
// present_window: Qt 6.4's own frame on Wayland minimises with
// setWindowState(Qt::WindowMinimized), which un-maximises it first. The
// note goes once the window is active again (the desktop restored it) or
// has been presented. UI thread, once per window.
void keep_the_state_across_minimising(QWindow& window);

}  // namespace kelvra::ui
