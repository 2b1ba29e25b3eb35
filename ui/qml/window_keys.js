.pragma library
.import "main_page.js" as MainPage
.import "meeting_start_state.js" as MeetingStartState
.import "sign_in_mode.js" as SignInMode
.import "start_look.js" as StartLook

// The window's own keys: Escape closes the top layer, one per press, and
// Control (or Meta) with Return starts or stops the page's session.

function flag_layer(name) {
    return {
        is_open: win => win[name] === true,
        close: win => { win[name] = false }
    }
}

// Escape's layers, first open first closed. The install prompt waits for
// its answer and the installing notice for the install: while either is up,
// Escape closes nothing, least of all what lies below them. The two voice
// pages close only over the voice manager: they do not enable Escape
// themselves. The creation page and the manager close as their own buttons
// do, telling the program.
const escape_layers = [
    {
        is_open: win => win.driver_setup_open || win.driver_installing,
        close: win => {}
    },
    flag_layer("postpaid_confirm_open"),
    Object.assign(flag_layer("creation_page_open"),
                  { over_voice_manager: true, close: win => win.close_creation_page() }),
    Object.assign(flag_layer("reference_page_open"), { over_voice_manager: true }),
    Object.assign(flag_layer("voice_manager_open"), { close: win => win.close_voice_manager() }),
    flag_layer("monitor_panel_open"),
    {
        is_open: win => win.settings_expanded_row >= 0,
        close: win => { win.settings_expanded_row = -1 }
    },
    // A meeting language's list open in the settings panel.
    {
        is_open: win => win.meeting_select_open_side >= 0,
        close: win => { win.meeting_select_open_side = -1 }
    },
    // The history's delete confirmation.
    flag_layer("confirm_dialog_open"),
    {
        // The typed key goes with the dialog.
        is_open: win => win.personal_key_editor_open,
        close: win => {
            win.personal_key_editor_open = false
            win.key_input_text = ""
        }
    },
    flag_layer("voice_picker_open"),
    flag_layer("device_picker_open"),
    flag_layer("language_picker_open"),
    flag_layer("service_menu_open"),
    flag_layer("settings_open"),
]

// While the audio setup guide or the meeting-app guide is open Escape is
// the guide's, and while a dropdown is open the dropdown's.
function escape_enabled(win) {
    if (win.audio_setup_open || (win.meeting_app_example_allowed && win.meeting_app_example_open)
        || win.dropdown_overlay_active)
        return false
    if (win.sign_in_required || win.sign_in_dialog_open)
        return true
    return escape_layers.some(layer => !layer.over_voice_manager && layer.is_open(win))
}

function escape_pressed(win) {
    if (win.sign_in_dialog_open || win.sign_in_required) {
        if (win.sign_in_dialog_mode === SignInMode.sign_in)
            win.cancel_sign_in()
        else
            win.cancel_account_link()
        win.sign_in_dialog_open = false
        win.sign_in_dialog_mode = SignInMode.sign_in
        return
    }
    const top = escape_layers.find(layer => layer.is_open(win))
    if (top)
        top.close(win)
}

function start_key_refused(win) {
    return win.settings_open || win.onboarding_open || win.sign_in_dialog_open || win.sign_in_required
        || win.audio_setup_open || win.monitor_panel_open || win.personal_key_editor_open || win.driver_setup_open
        || win.meeting_app_example_open || win.dropdown_overlay_active || win.driver_installing
        || win.voice_manager_open || win.postpaid_confirm_open
}

// Control or Meta with Return, seen before the focused item; true when it
// took the key. Only while the keys are in the window's content (an open
// popup's key scope keeps them). `audio_notice` is the translated "check
// audio devices" text.
function start_key(win, content_scope, audio_notice) {
    if (!content_scope.activeFocus || !win.meeting_or_venue_page || start_key_refused(win))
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
