.pragma library
.import "settings_page.js" as SettingsPage
.import "sign_in_mode.js" as SignInMode

// What the settings window does for each request of the account page, on
// the window `win` (null once the window is gone: then nothing).

function sign_in(win) {
    if (!win)
        return
    win.sign_in_dialog_mode = SignInMode.sign_in
    win.sign_in_dialog_open = true
    win.prepare_sign_in()
}

// The top-up page opens in the browser; the balance is fetched again so a
// payment made there shows up.
function top_up(win) {
    if (!win)
        return
    win.open_recharge()
    win.sync_account()
}

function view_usage(win) {
    if (!win)
        return
    win.settings_page = SettingsPage.api_usage
    win.settings_open = true
    if (win.signed_in)
        win.sync_account()
}

function configure_services(win) {
    if (win)
        win.settings_page = SettingsPage.service
}
