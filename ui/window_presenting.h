#pragma once

#include "platform/instance_request.h"

class QWindow;

namespace kelvra::ui {

// Takes the first start's launch token and startup id out of the
// environment, so that no child the program starts gets them: Qt's X11
// client has read the startup id as it connected (its launch feedback ends
// at the first show), and the Wayland activation token waits here for the
// first show. UI thread, once the application object is made.
void take_the_launch_tokens();

// Asks the compositor to activate the just-shown `window` with the first
// start's activation token, once, on Wayland; otherwise the token goes
// unused. UI thread.
void use_the_launch_token(QWindow& window);

// Shows `window` in the state the user left it (maximised and full screen
// stay so; a minimised one comes back as it was before: on Wayland, where
// only the compositor shows a minimised window again, its states are left
// alone until it is active again, and the earlier state is put back then),
// raises it and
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
// setWindowState(Qt::WindowMinimized), which un-maximises it first. On
// Wayland, once the minimised window has lost the focus, its next
// activation (the desktop showing it again, asked by a later start or not)
// puts the noted state back after its first frame drawn while shown;
// elsewhere the note goes at the next activation. It also goes once the
// window has been presented. UI thread, once per window.
void keep_the_state_across_minimising(QWindow& window);

}  // namespace kelvra::ui
