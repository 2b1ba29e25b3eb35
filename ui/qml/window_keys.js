.pragma library
.import "main_page.js" as MainPage
.import "meeting_start_state.js" as MeetingStartState
.import "sign_in_mode.js" as SignInMode
.import "start_look.js" as StartLook

// The window's own keys: Escape closes the top layer, or the list open
// inside it, one per press, and Control (or Meta) with Return starts or
// stops the page's session.

// What Escape does now: the top layer's `escape_action` (LayerSlot), else,
// with no layer up, the window's own view's; null leaves Escape to the
// focused control. While the audio setup guide is open Escape is the
// guide's, whatever lies beneath it.
function escape_action(win, top, base) {
    if (win.audio_setup_open)
        return null
    return (top !== null ? top : base).escape_action
}

// The sign-in page or the account-link card: the pending sign-in or link
// is cancelled and the card goes; a required page stays.
function close_sign_in(win) {
    if (win.sign_in_dialog_mode === SignInMode.sign_in)
        win.cancel_sign_in()
    else
        win.cancel_account_link()
    win.sign_in_dialog_open = false
    win.sign_in_dialog_mode = SignInMode.sign_in
}

// The typed key goes with the dialog.
function close_key_dialog(win) {
    win.personal_key_editor_open = false
    win.key_input_text = ""
}

// The settings window's open list first (an expanded row, a meeting
// language's list), then the window.
function close_settings_part(win) {
    if (win.settings_expanded_row >= 0)
        win.settings_expanded_row = -1
    else if (win.meeting_select_open_side >= 0)
        win.meeting_select_open_side = -1
    else
        win.settings_open = false
}

// Refused while a layer that holds the keys is on top (`top`, LayerStack's
// top_layer), also one inside the content's scope such as the route menu,
// and while a screen that is no such layer is up.
function start_key_refused(win, top) {
    return top !== null || win.settings_open || win.onboarding_open || win.sign_in_dialog_open || win.sign_in_required
        || win.audio_setup_open || win.monitor_panel_open || win.personal_key_editor_open || win.driver_setup_open
        || win.meeting_app_example_open || win.dropdown_overlay_active || win.driver_installing
        || win.voice_manager_open || win.postpaid_confirm_open
}

// Control or Meta with Return, seen before the focused item; true when it
// took the key. Only while the keys are in the window's content (an open
// popup's key scope keeps them) and no layer is on top. `audio_notice` is
// the translated "check audio devices" text.
function start_key(win, content_scope, top, audio_notice) {
    if (!content_scope.activeFocus || !win.meeting_or_venue_page || start_key_refused(win, top))
        return false
    if (win.active_page === MainPage.venue || MeetingStartState.waits_for_audio(win.meeting_start_state)) {
        win.toggle_translation()
    } else if (win.translation_running) {
        win.stop_translation()
    } else if (win.sound_server_down) {
        // The program refuses it in the server's words, a notice it takes
        // down once the server answers again.
        win.start_translation()
    } else if (!win.audio_ready) {
        win.notice_text = audio_notice
    } else if (StartLook.opens_remedy(win.meeting_start_look)) {
        win.resolve_start_blocker()
    } else {
        win.start_translation()
    }
    return true
}
