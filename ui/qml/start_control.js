.pragma library
.import "main_page.js" as MainPage
.import "meeting_start_state.js" as MeetingStartState
.import "settings_page.js" as SettingsPage
.import "sign_in_mode.js" as SignInMode
.import "start_look.js" as StartLook

// The start/stop control and the remedies for what blocks a start. Every
// member is read at the step that needs it: a callback's handler runs at
// once and may change the window.

function close_popups(win) {
    win.service_menu_open = false
    win.node_menu_open = false
    win.language_picker_open = false
    win.device_picker_open = false
    win.voice_picker_open = false
}

function toggle_translation(win) {
    // A press during the wait for the audio drops the waiting start.
    if (MeetingStartState.waits_for_audio(win.meeting_start_state)) {
        win.stop_translation()
        return
    }
    if (win.audio_preparing || win.audio_setup_open)
        return
    close_popups(win)
    if (win.active_page === MainPage.venue) {
        if (win.venue_running)
            win.stop_venue()
        else if (!win.signed_in)
            return
        else if (StartLook.opens_remedy(win.venue_start_look))
            win.resolve_start_blocker()
        else
            win.start_venue()
        return
    }
    // The program stops a started meeting, and shows a new start running
    // at once; it takes that back when the start fails.
    if (win.translation_running) {
        win.stop_translation()
        return
    }
    if (StartLook.opens_remedy(win.meeting_start_look)) {
        win.resolve_start_blocker()
        return
    }
    win.start_translation()
}

// Opens the sign-in dialog, or the personal key dialog for a signed-in
// account.
function resolve_start_blocker(win) {
    if (!win.signed_in) {
        open_sign_in(win)
        return
    }
    win.key_dialog_for_venue = win.active_page === MainPage.venue
    win.workspace_id_draft = win.qwen_workspace_id_text
    win.personal_key_editor_open = true
}

function open_sign_in(win) {
    win.sign_in_dialog_mode = SignInMode.sign_in
    win.sign_in_dialog_open = true
    win.prepare_sign_in()
}

// Shows the coach unless what the window shows keeps it away (a dialog, a
// session, captions), and tells the program it is up.
function start_configuration_coach(win) {
    if (!win.signed_in || win.session_active || win.venue_running || win.onboarding_open || win.settings_open
            || win.sign_in_dialog_open || win.audio_setup_open || win.driver_setup_open)
        return
    const captions = win.visible_caption_rows
    if (captions && captions.count > 0)
        return
    win.coach_step = 0
    win.coach_visible = true
    win.configuration_coach_shown()
}

function choose_own_api(win) {
    if (!win.own_api_option_available || win.browser_sign_in_pending || win.translation_running
            || win.venue_running)
        return
    win.settings_page = SettingsPage.service
    win.resolve_start_blocker()
    win.settings_open = true
}

function open_account_or_sign_in(win) {
    if (win.signed_in)
        win.open_account_settings()
    else
        open_sign_in(win)
}
